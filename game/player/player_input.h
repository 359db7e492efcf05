// player_input.h — the player's input actions: the map "Player" with its action "Move".
//
// Wraps one input-action asset built from the description embedded below (W/S/A/D as a
// 2D Vector composite feeding "Move"). Creation is a factory: it returns null and a message
// when the description does not parse or lacks the map "Player" or the action "Move", so
// callers never hold a half-made wrapper. Player() switches and reads that map; Enable and
// Disable switch the whole asset; Dispose drops the asset, after which everything reads zero
// and switches nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/mathf.h"           // Required for: Vec2
#include "engine/input/input_actions.h"  // Required for: InputAction, InputActionMap

namespace game {

class PlayerInput {
public:
    // The map "Player" of the wrapper.
    class PlayerActions {
    public:
        // "Move" as a 2D vector; zero while the map is disabled or after Dispose.
        eng::Vec2 ReadMove() const { return move_ ? move_->ReadVector2() : eng::Vec2(0.0f); }
        const eng::InputAction* Move() const { return move_; }
        void Enable();
        void Disable();
        bool enabled() const { return map_ && map_->enabled(); }
        eng::InputActionMap* Get() const { return map_; }

    private:
        friend class PlayerInput;
        eng::InputActionMap* map_ = nullptr;      // inside the asset
        const eng::InputAction* move_ = nullptr;  // "Move" of that map
    };

    // The text the wrapper is built from.
    static std::string_view EmbeddedDescription();

    // The wrapper over the embedded description.
    static std::unique_ptr<PlayerInput> Create(std::string& error);
    // The wrapper over another description (tests, tools); null and `error` when it fails.
    static std::unique_ptr<PlayerInput> Create(std::string_view description, std::string& error);

    PlayerActions& Player() { return player_; }
    eng::InputActionAsset* asset() const { return asset_.get(); }
    void Enable();
    void Disable();
    bool enabled() const { return asset_ && asset_->enabled(); }
    void Dispose();

private:
    PlayerInput() = default;

    std::unique_ptr<eng::InputActionAsset> asset_;  // null after Dispose
    PlayerActions player_;                          // points into asset_
};

}  // namespace game

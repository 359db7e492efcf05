// player_input.cpp — the embedded description of the player's actions and the wrapper over it.
#include "game/player/player_input.h"

namespace game {

namespace {

// Parses the action text into an asset and looks up the map and its action once, at creation, so
// later reads use stored pointers instead of names. The wrapper owns the asset, and both pointers
// lead into it, so they may live only as long as it does. Switching works at two levels, one map
// through PlayerActions or the whole asset through the wrapper, and each level tests its pointer
// first.
constexpr std::string_view SOURCE_NAME = "PlayerInput";

// The action-asset text the player's controls are built from.
constexpr std::string_view DESCRIPTION = R"json({
    "version": 1,
    "name": "PlayerInput",
    "maps": [
        {
            "name": "Player",
            "id": "5f0c3a8e-2d41-4b7a-9c16-0e8b7d2a4f31",
            "actions": [
                {
                    "name": "Move",
                    "type": "Value",
                    "id": "a93e61d2-7b0f-4c58-8e2a-3d6f19c4b705",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": "",
                    "initialStateCheck": true
                }
            ],
            "bindings": [
                {
                    "name": "2D Vector",
                    "id": "c27b8f04-91d3-4e6a-b5c0-7a4e2f8d1936",
                    "path": "2DVector",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Move",
                    "isComposite": true,
                    "isPartOfComposite": false
                },
                {
                    "name": "up",
                    "id": "0d4f7e19-6a2b-4c83-9f05-b81e3c7a6d24",
                    "path": "<Keyboard>/w",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "down",
                    "id": "e6b1a3c8-4f70-4d29-8a1e-5c9d02f7b843",
                    "path": "<Keyboard>/s",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "left",
                    "id": "7a2c5e90-b3d4-4f16-a87b-2e0f6c1d9a58",
                    "path": "<Keyboard>/a",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                },
                {
                    "name": "right",
                    "id": "3e8d0b6f-c152-4a97-b4e3-9f7a1c2d5e60",
                    "path": "<Keyboard>/d",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": true
                }
            ]
        }
    ],
    "controlSchemes": []
})json";

}  // namespace

// The map pointer is null after Dispose, and a reference obtained earlier from Player() still
// reaches this object, so the test is needed.
void PlayerInput::PlayerActions::Enable() {
    if (map_) map_->Enable();
}

void PlayerInput::PlayerActions::Disable() {
    if (map_) map_->Disable();
}

// The view points at a string literal, which lives as long as the program, so callers may keep it.
std::string_view PlayerInput::EmbeddedDescription() {
    return DESCRIPTION;
}

// The embedded text goes through the same checks as any other description, so this overload can
// return null too.
std::unique_ptr<PlayerInput> PlayerInput::Create(std::string& error) {
    return Create(DESCRIPTION, error);
}

// Works in three steps, each needing the one before: parse, find the map, find the action. The
// wrapper is made only after all three succeed.
std::unique_ptr<PlayerInput> PlayerInput::Create(std::string_view description, std::string& error) {
    auto asset = eng::InputActionAsset::FromJson(description, SOURCE_NAME, error);
    if (!asset) return nullptr;
    eng::InputActionMap* map = asset->FindActionMap("Player", &error);
    // A description whose only map is called "Menu" stops here; the local unique_ptr then frees
    // the parsed asset.
    if (!map) return nullptr;
    const eng::InputAction* move = map->FindAction("Move", &error);
    if (!move) return nullptr;

    // The constructor is private, so std::make_unique could not call it; a member function can use
    // new directly.
    auto controls = std::unique_ptr<PlayerInput>(new PlayerInput());
    // Moving the unique_ptr hands over ownership but leaves the asset at its address, so map and
    // move stay valid.
    controls->asset_ = std::move(asset);
    controls->player_.map_ = map;
    controls->player_.move_ = move;
    return controls;
}

void PlayerInput::Enable() {
    if (asset_) asset_->Enable();
}

void PlayerInput::Disable() {
    if (asset_) asset_->Disable();
}

void PlayerInput::Dispose() {
    // The pointers are cleared before the asset is freed, so they never dangle. A second call
    // finds everything null and changes nothing.
    player_ = PlayerActions{};
    asset_.reset();
}

}  // namespace game

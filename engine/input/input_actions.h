// input_actions.h — input-action assets: named actions fed by keyboard bindings.
//
// An asset is parsed once from its JSON text (the action-asset text format, version 1):
// {"name", "maps": [{"name", "id", "actions": [...], "bindings": [...]}], "controlSchemes"}.
// A map groups actions and the bindings that feed them; it is enabled or disabled as a whole.
// Bindings are keyboard paths ("<Keyboard>/w") or a "2D Vector" composite (path "2DVector",
// optionally "2DVector(mode=1)") followed by its parts "up", "down", "left", "right". Reading
// an action polls eng::Input's keys, so there is no event queue and no allocation per read; a
// disabled action reads zero. Every problem in the text is refused with one message naming the
// source, the JSON place and the problem; nothing throws out of here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mathf.h"   // Required for: Vec2
#include "engine/input/input.h"  // Required for: Key

namespace eng {

enum class InputActionType : uint8_t { Value, Button, PassThrough };

// How a 2D Vector composite turns its four keys into a vector.
enum class Vector2Mode : uint8_t {
    DigitalNormalized = 0,  // diagonals have length 1 (the default)
    Digital = 1,            // each axis -1, 0 or 1; diagonals have length sqrt(2)
};

// One binding as written in the asset.
struct InputBinding {
    std::string name;                // "2D Vector" for a composite, "up" for a part, often ""
    std::string id;                  // free text, not interpreted
    std::string path;                // "<Keyboard>/w" or "2DVector"
    std::string interactions;        // kept as written; not interpreted
    std::string processors;          // kept as written; not interpreted
    std::string groups;              // control schemes; kept as written
    std::string action;              // action of the same map it feeds; "" feeds none
    bool isComposite = false;        // a composite head; its parts follow it
    bool isPartOfComposite = false;  // a part of the nearest composite before it
    Key key = Key::Count;            // resolved key of a keyboard path; Count for a composite
};

class InputActionMap;

class InputAction {
public:
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    const std::string& processors() const { return processors_; }
    const std::string& interactions() const { return interactions_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    const InputActionMap& actionMap() const { return *map_; }
    // Enabled with its map.
    bool enabled() const;

    // The strongest of the action's 2D Vector composites; zero while disabled. Opposite keys
    // cancel; a plain key binding does not count here.
    Vec2 ReadVector2() const;
    // True while enabled and any of its plain keys is held or a composite reads non-zero.
    bool IsPressed() const;

private:
    friend class InputActionAsset;

    enum Direction : uint8_t { Up, Down, Left, Right };
    // One key of a composite: which direction it pushes.
    struct Part {
        Direction direction;  // several keys may push the same direction
        Key key;              // the key that pushes it
    };
    struct Composite {
        int firstPart = 0;  // into parts_
        int partCount = 0;
        Vector2Mode mode = Vector2Mode::DigitalNormalized;
    };

    Vec2 ReadComposite(const Composite& c) const;

    std::string name_;
    std::string id_;
    InputActionType type_ = InputActionType::Value;
    std::string expectedControlType_;
    std::string processors_;
    std::string interactions_;
    bool initialStateCheck_ = false;
    const InputActionMap* map_ = nullptr;  // owner
    std::vector<Part> parts_;              // of all composites, in binding order
    std::vector<Composite> composites_;    // feeding this action
    std::vector<Key> keys_;                // plain key bindings
};

class InputActionMap {
public:
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    bool enabled() const { return enabled_; }
    void Enable() { enabled_ = true; }
    void Disable() { enabled_ = false; }

    int actionCount() const { return static_cast<int>(actions_.size()); }
    const InputAction& action(int i) const { return *actions_[static_cast<size_t>(i)]; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }
    // The action called `name`; null and, when `error` is given, a message if there is none.
    const InputAction* FindAction(std::string_view name, std::string* error = nullptr) const;

private:
    friend class InputActionAsset;

    std::string name_;
    std::string id_;
    bool enabled_ = false;                               // maps start disabled
    std::vector<std::unique_ptr<InputAction>> actions_;  // stable addresses for callers
    std::vector<InputBinding> bindings_;                 // as written
    std::string sourceName_;                             // for messages
};

class InputActionAsset {
public:
    // Parses `json`; null and a one-line `error` ("<sourceName>: <place>: <problem>") when the
    // text is malformed or describes something this engine cannot read.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json,
                                                      std::string_view sourceName,
                                                      std::string& error);

    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return name_; }
    int mapCount() const { return static_cast<int>(maps_.size()); }
    InputActionMap& map(int i) { return *maps_[static_cast<size_t>(i)]; }
    // The map called `name`; null and, when `error` is given, a message if there is none.
    InputActionMap* FindActionMap(std::string_view name, std::string* error = nullptr);

    void Enable();         // every map
    void Disable();        // every map
    bool enabled() const;  // any map enabled

private:
    InputActionAsset() = default;
    struct Parser;

    std::string name_;
    std::string sourceName_;                             // for messages
    std::vector<std::unique_ptr<InputActionMap>> maps_;  // stable addresses for callers
};

// The key of a keyboard control name ("w", "upArrow", "space", "1"), case-insensitive;
// Key::Count when the keyboard has no such key.
Key KeyFromControlName(std::string_view name);

}  // namespace eng

// input_actions.cpp — parsing input-action assets and reading their actions from the keys.
#include "engine/input/input_actions.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

using Json = nlohmann::json;

// Folds ASCII letters only, so the result does not depend on a locale. The sizes are compared
// first, which lets one index serve both views.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct KeyName {
    const char* name;  // control name under <Keyboard>/
    Key key;
};

// A key without a row here cannot be bound: KeyOf fails the whole asset when a path names it. A
// new Key value therefore needs its control name added.
constexpr KeyName KEY_NAMES[] = {
    {"w", Key::W},
    {"a", Key::A},
    {"s", Key::S},
    {"d", Key::D},
    {"upArrow", Key::Up},
    {"downArrow", Key::Down},
    {"leftArrow", Key::Left},
    {"rightArrow", Key::Right},
    {"space", Key::Space},
    {"enter", Key::Enter},
    {"escape", Key::Escape},
    {"q", Key::Q},
    {"e", Key::E},
    {"f", Key::F},
    {"r", Key::R},
    {"tab", Key::Tab},
    {"1", Key::Num1},
    {"2", Key::Num2},
    {"3", Key::Num3},
    {"f11", Key::F11},
    {"f12", Key::F12},
};

constexpr std::string_view KEYBOARD_PREFIX = "<Keyboard>/";

}  // namespace

// Key::Count stands for "no such key", which KeyOf turns into a parse failure.
Key KeyFromControlName(std::string_view name) {
    for (const KeyName& k : KEY_NAMES)
        if (EqualsIgnoreCase(name, k.name)) return k.key;
    return Key::Count;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool InputAction::enabled() const {
    // The on/off state is the map's; an action that belongs to no map reads as disabled.
    return map_ && map_->enabled();
}

// A composite owns a run of entries in the action's shared parts_ list, given by firstPart and
// partCount. Several parts may name the same direction, and one held key is enough to push it.
// Opposite directions cancel: left and right together give x = 0.
Vec2 InputAction::ReadComposite(const Composite& c) const {
    bool pushed[4] = {false, false, false, false};
    for (int i = c.firstPart; i < c.firstPart + c.partCount; ++i) {
        const Part& p = parts_[static_cast<size_t>(i)];
        if (Input::GetKey(p.key)) pushed[p.direction] = true;
    }
    Vec2 v(static_cast<float>(pushed[Right]) - static_cast<float>(pushed[Left]),
           static_cast<float>(pushed[Up]) - static_cast<float>(pushed[Down]));
    // Up and right give (1, 1), which becomes about (0.707, 0.707), so a diagonal is no longer
    // than a straight push. Requiring both axes to be non-zero also keeps the zero vector away
    // from normalize, which would divide by its length.
    if (c.mode == Vector2Mode::DigitalNormalized && v.x != 0 && v.y != 0) v = glm::normalize(v);
    return v;
}

// The longest composite wins rather than the sum of them all. The comparison is strict, so on
// equal lengths the one bound first stays. A Digital diagonal has squared length 2 and beats a
// single direction's 1. Plain key bindings play no part here.
Vec2 InputAction::ReadVector2() const {
    Vec2 best(0.0f);
    if (!enabled()) return best;
    float bestSq = 0;
    for (const Composite& c : composites_) {
        const Vec2 v = ReadComposite(c);
        const float sq = glm::dot(v, v);
        if (sq > bestSq) {
            best = v;
            bestSq = sq;
        }
    }
    return best;
}

// Plain keys are tried first, then composites. A composite whose held keys cancel out, such as up
// with down, does not count as pressed.
bool InputAction::IsPressed() const {
    if (!enabled()) return false;
    for (Key k : keys_)
        if (Input::GetKey(k)) return true;
    for (const Composite& c : composites_)
        if (ReadComposite(c) != Vec2(0.0f)) return true;
    return false;
}

// The name must match exactly, case included, unlike control names. The message is built only when
// the caller passes `error`; the parser's duplicate check leaves it out, since finding nothing is
// the good case there.
const InputAction* InputActionMap::FindAction(std::string_view name, std::string* error) const {
    for (const auto& a : actions_)
        if (a->name() == name) return a.get();
    if (error)
        *error =
            fmt::format("{}: action map \"{}\" has no action \"{}\"", sourceName_, name_, name);
    return nullptr;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name, std::string* error) {
    for (const auto& m : maps_)
        if (m->name() == name) return m.get();
    if (error) *error = fmt::format("{}: no action map \"{}\"", sourceName_, name);
    return nullptr;
}

void InputActionAsset::Enable() {
    for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& m : maps_) m->Disable();
}

// True as soon as one map is enabled, so it does not say that all of them are. An asset without
// maps reads as disabled.
bool InputActionAsset::enabled() const {
    for (const auto& m : maps_)
        if (m->enabled()) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Parsing. Every step returns false after recording the first problem with its JSON place.

struct InputActionAsset::Parser {
    std::string error;  // "<place>: <problem>"

    // Returns false so that callers can write `return Fail(...)` or `condition || Fail(...)`. A
    // message already stored is kept.
    bool Fail(const std::string& place, const std::string& problem) {
        if (error.empty()) error = place + ": " + problem;
        return false;
    }

    // An absent field leaves `out` as it was, so a default set by the caller survives, as "Value"
    // does in Action. A field that is present with another type, null included, is a failure.
    bool OptionalString(const Json& obj, const std::string& place, const char* key,
                        std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_string()) return Fail(place + "." + key, "must be a string");
        out = it->get<std::string>();
        return true;
    }

    // OptionalString accepts an absent field, so presence is tested first. A missing name is
    // reported at the object itself, an empty or wrongly typed one at its ".name".
    bool Name(const Json& obj, const std::string& place, std::string& out) {
        if (!obj.contains("name")) return Fail(place, "missing field \"name\"");
        if (!OptionalString(obj, place, "name", out)) return false;
        return !out.empty() || Fail(place + ".name", "must not be empty");
    }

    // Numbers are not taken as booleans: 0 or 1 here is a failure. An absent field keeps the
    // default already in `out`.
    bool OptionalBool(const Json& obj, const std::string& place, const char* key, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean()) return Fail(place + "." + key, "must be true or false");
        out = it->get<bool>();
        return true;
    }

    // The array member `key`; an absent optional one gives null without failing.
    bool ArrayField(const Json& obj, const std::string& place, const char* key, bool required,
                    const Json*& out) {
        // Cleared up front so that an absent optional array reaches the caller as null, which the
        // loops in Map test for.
        out = nullptr;
        auto it = obj.find(key);
        if (it == obj.end())
            return !required || Fail(place, fmt::format("missing field \"{}\"", key));
        if (!it->is_array()) return Fail(place + "." + key, "must be an array");
        // Points into the parsed document instead of copying, so it is valid only while that
        // document lives; FromJson keeps it alive throughout the parse.
        out = &*it;
        return true;
    }

    // Run before members are read, so an entry of the wrong type is reported as such and not as
    // one with a missing field.
    bool Object(const Json& v, const std::string& place) {
        return v.is_object() || Fail(place, "must be an object");
    }

    bool Asset(const Json& doc, InputActionAsset& asset) {
        if (!Object(doc, "$")) return false;
        if (auto it = doc.find("version"); it != doc.end()) {
            // The type test must come first, because get would throw on a string. It also refuses
            // 1.0, which the JSON library stores as a float. A document without a version is
            // accepted.
            if (!it->is_number_integer() || it->get<int64_t>() != 1)
                return Fail("$.version", "unsupported version (only 1 is read)");
        }
        if (!OptionalString(doc, "$", "name", asset.name_)) return false;
        const Json* maps = nullptr;
        const Json* schemes = nullptr;
        if (!ArrayField(doc, "$", "maps", true, maps)) return false;
        // Checked for being an array and nothing more; its entries are not read.
        if (!ArrayField(doc, "$", "controlSchemes", false, schemes)) return false;
        for (size_t i = 0; i < maps->size(); ++i) {
            const std::string place = fmt::format("$.maps[{}]", i);
            auto map = std::unique_ptr<InputActionMap>(new InputActionMap());
            // Gives the map's own lookup errors the source to name.
            map->sourceName_ = asset.sourceName_;
            if (!Map((*maps)[i], place, *map)) return false;
            // FindActionMap returns the first match, so a second map of the same name could never
            // be reached by it.
            if (asset.FindActionMap(map->name_))
                return Fail(place + ".name", fmt::format("a second map \"{}\"", map->name_));
            asset.maps_.push_back(std::move(map));
        }
        return true;
    }

    // Reads actions and bindings in full before linking them, because a binding names its action
    // by text. The order of the two arrays in the JSON therefore does not matter.
    bool Map(const Json& m, const std::string& place, InputActionMap& map) {
        if (!Object(m, place) || !Name(m, place, map.name_)) return false;
        if (!OptionalString(m, place, "id", map.id_)) return false;
        const Json* actions = nullptr;
        const Json* bindings = nullptr;
        if (!ArrayField(m, place, "actions", false, actions)) return false;
        if (!ArrayField(m, place, "bindings", false, bindings)) return false;
        for (size_t i = 0; actions && i < actions->size(); ++i) {
            const std::string at = fmt::format("{}.actions[{}]", place, i);
            auto action = std::unique_ptr<InputAction>(new InputAction());
            // A plain back pointer. It stays good when Asset moves the owning unique_ptr into
            // maps_, since the map object itself does not change address.
            action->map_ = &map;
            if (!Action((*actions)[i], at, *action)) return false;
            if (map.FindAction(action->name_))
                return Fail(at + ".name", fmt::format("a second action \"{}\"", action->name_));
            map.actions_.push_back(std::move(action));
        }
        for (size_t i = 0; bindings && i < bindings->size(); ++i) {
            InputBinding b;
            if (!Binding((*bindings)[i], fmt::format("{}.bindings[{}]", place, i), b)) return false;
            map.bindings_.push_back(std::move(b));
        }
        return Resolve(map, place);
    }

    // An action without a type is a Value. The type names are compared with case, so "button" is
    // refused.
    bool Action(const Json& a, const std::string& place, InputAction& action) {
        if (!Object(a, place) || !Name(a, place, action.name_)) return false;
        std::string type = "Value";
        if (!OptionalString(a, place, "type", type)) return false;
        if (type == "Value")
            action.type_ = InputActionType::Value;
        else if (type == "Button")
            action.type_ = InputActionType::Button;
        else if (type == "PassThrough")
            action.type_ = InputActionType::PassThrough;
        else
            return Fail(
                place + ".type",
                fmt::format("unknown action type \"{}\" (Value, Button or PassThrough)", type));
        // The chain stops at the first field of the wrong type. Processors and interactions are
        // stored as text here, not interpreted.
        return OptionalString(a, place, "id", action.id_) &&
               OptionalString(a, place, "expectedControlType", action.expectedControlType_) &&
               OptionalString(a, place, "processors", action.processors_) &&
               OptionalString(a, place, "interactions", action.interactions_) &&
               OptionalBool(a, place, "initialStateCheck", action.initialStateCheck_);
    }

    // Checks only the shape of a binding. What its path means depends on whether it is a
    // composite, a part or a plain key, so Resolve judges that later. The path must be present but
    // may be empty.
    bool Binding(const Json& j, const std::string& place, InputBinding& b) {
        if (!Object(j, place)) return false;
        if (!j.contains("path")) return Fail(place, "missing field \"path\"");
        if (!OptionalString(j, place, "name", b.name) || !OptionalString(j, place, "id", b.id) ||
            !OptionalString(j, place, "path", b.path) ||
            !OptionalString(j, place, "interactions", b.interactions) ||
            !OptionalString(j, place, "processors", b.processors) ||
            !OptionalString(j, place, "groups", b.groups) ||
            !OptionalString(j, place, "action", b.action) ||
            !OptionalBool(j, place, "isComposite", b.isComposite) ||
            !OptionalBool(j, place, "isPartOfComposite", b.isPartOfComposite))
            return false;
        if (b.isComposite && b.isPartOfComposite)
            return Fail(place, "a binding cannot be a composite and a part of one");
        return true;
    }

    // A keyboard path's key; an empty path is an unbound placeholder (Key::Count, no failure).
    bool KeyOf(const InputBinding& b, const std::string& place, Key& out) {
        out = Key::Count;
        if (b.path.empty()) return true;
        const std::string_view path = b.path;
        // The comparison is <= so that a bare "<Keyboard>/" with no key after it is refused here.
        if (path.size() <= KEYBOARD_PREFIX.size() ||
            !EqualsIgnoreCase(path.substr(0, KEYBOARD_PREFIX.size()), KEYBOARD_PREFIX))
            return Fail(
                place + ".path",
                fmt::format("unsupported control path \"{}\" (only <Keyboard>/<key>)", b.path));
        // "<Keyboard>/upArrow" leaves "upArrow", which gives Key::Up.
        out = KeyFromControlName(path.substr(KEYBOARD_PREFIX.size()));
        return out != Key::Count ||
               Fail(place + ".path", fmt::format("unknown keyboard key in \"{}\"", b.path));
    }

    // "2DVector" or "2DVector(mode=N)": mode 0 normalises diagonals, 1 and 2 do not.
    bool CompositeMode(const InputBinding& b, const std::string& place, Vector2Mode& mode) {
        mode = Vector2Mode::DigitalNormalized;
        const std::string_view path = b.path;
        // For "2DVector(mode=2)" this is 8, splitting the path into "2DVector" and "(mode=2)".
        // Without a parenthesis it is npos, and substr then takes the whole path as the name.
        const size_t open = path.find('(');
        if (!EqualsIgnoreCase(path.substr(0, open), "2DVector"))
            return Fail(place + ".path",
                        fmt::format("unknown composite \"{}\" (only 2DVector)", b.path));
        if (open == std::string_view::npos) return true;
        const std::string_view args = path.substr(open);
        // The parameter text is compared as a whole and with case, so extra spaces or a second
        // parameter fall through to the failure below.
        if (args == "(mode=0)") return true;
        if (args == "(mode=1)" || args == "(mode=2)") {
            mode = Vector2Mode::Digital;
            return true;
        }
        return Fail(place + ".path",
                    fmt::format("unknown composite parameters in \"{}\" (mode=0, 1 or 2)", b.path));
    }

    // The action a binding feeds; null for "" and a failure for a name the map lacks.
    bool ActionOf(InputActionMap& map, const InputBinding& b, const std::string& place,
                  InputAction*& out) {
        out = nullptr;
        if (b.action.empty()) return true;
        // Map has already refused duplicate names, so at most one action matches and the loop
        // needs no early exit.
        for (const auto& a : map.actions_)
            if (a->name_ == b.action) out = a.get();
        return out || Fail(place + ".action",
                           fmt::format("no action \"{}\" in map \"{}\"", b.action, map.name_));
    }

    // Adds one direction key to the composite opened last on `action`. With a null action the name
    // and key are still checked, but nothing is linked.
    bool Part(InputBinding& b, const std::string& place, InputAction* action) {
        // The index found here is cast to InputAction::Direction, so this order has to agree with
        // that enum's values.
        static constexpr const char* PART_NAMES[] = {"up", "down", "left", "right"};
        int direction = -1;
        for (int d = 0; d < 4; ++d)
            if (EqualsIgnoreCase(b.name, PART_NAMES[d])) direction = d;
        if (direction < 0)
            return Fail(
                place + ".name",
                fmt::format("unknown 2D Vector part \"{}\" (up, down, left or right)", b.name));
        if (!KeyOf(b, place, b.key)) return false;
        // A part with an empty path is a valid placeholder and adds no entry, so a composite may
        // end up with fewer than four parts.
        if (action && b.key != Key::Count) {
            action->parts_.push_back({static_cast<InputAction::Direction>(direction), b.key});
            // The part just appended falls at the end of the newest composite's run. That run
            // stays unbroken because Resolve has one composite open at a time.
            ++action->composites_.back().partCount;
        }
        return true;
    }

    // Links every binding to its action: keys for plain bindings, composites and their parts.
    bool Resolve(InputActionMap& map, const std::string& place) {
        // Kept apart from compositeAction because a composite with an empty action name is open
        // yet feeds nothing. Its parts are then checked and dropped instead of being reported as
        // strays.
        bool inComposite = false;                // a composite head was seen and is open
        InputAction* compositeAction = nullptr;  // what the open composite feeds, if anything
        for (size_t i = 0; i < map.bindings_.size(); ++i) {
            // A reference, so the key that KeyOf finds is stored in the map's own binding.
            InputBinding& b = map.bindings_[i];
            const std::string at = fmt::format("{}.bindings[{}]", place, i);
            // A part feeds the action of its composite head; its own action field is not looked
            // up.
            if (b.isPartOfComposite) {
                if (!inComposite) return Fail(at, "a composite part without a composite before it");
                if (!Part(b, at, compositeAction)) return false;
                continue;
            }
            InputAction* action = nullptr;
            if (!ActionOf(map, b, at, action)) return false;
            // A plain binding closes the open composite, so a part that follows it fails. A new
            // head closes the old composite and opens its own.
            inComposite = b.isComposite;
            compositeAction = nullptr;
            if (b.isComposite) {
                Vector2Mode mode;
                if (!CompositeMode(b, at, mode)) return false;
                if (action) {
                    // The run starts where parts_ now ends. If an earlier composite left four
                    // parts, this one begins as {4, 0, mode}, and four more parts make it cover
                    // entries 4 to 7.
                    const int first = static_cast<int>(action->parts_.size());
                    action->composites_.push_back({first, 0, mode});
                    compositeAction = action;
                }
                continue;
            }
            if (!KeyOf(b, at, b.key)) return false;
            // A binding with no action or no key has passed its checks by now and simply stays
            // unlinked.
            if (action && b.key != Key::Count) action->keys_.push_back(b.key);
        }
        return true;
    }
};

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json,
                                                             std::string_view sourceName,
                                                             std::string& error) {
    // Cleared first, so after a success the caller finds no text left from an earlier call.
    error.clear();
    try {
        Json doc;
        try {
            // Has its own handler so that malformed text is reported with the byte where parsing
            // stopped, apart from the general handler below.
            doc = Json::parse(json.begin(), json.end());
        } catch (const Json::parse_error& e) {
            error = fmt::format("{}: $: malformed JSON near byte {}", sourceName, e.byte);
            return nullptr;
        }
        // Filled in place but handed out only when the whole parse succeeds; on a failure it is
        // destroyed with whatever maps it had gained.
        auto asset = std::unique_ptr<InputActionAsset>(new InputActionAsset());
        asset->sourceName_ = std::string(sourceName);
        Parser parser;
        if (!parser.Asset(doc, *asset)) {
            // Puts the source before the place, giving for example "<source>:
            // $.maps[0].actions[1].name: must not be empty".
            error = fmt::format("{}: {}", sourceName, parser.error);
            return nullptr;
        }
        return asset;
    } catch (const std::exception& e) {
        // Nothing above should throw; out of memory is the one thing left.
        error = fmt::format("{}: $: cannot read the asset ({})", sourceName, e.what());
        return nullptr;
    }
}

}  // namespace eng

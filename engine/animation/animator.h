// animator.h — animator parameters by name hash.
//
// Trigger, boolean and float parameters addressed by the hash of their name, as the game's
// components set them ("Dead", "speed", ...). Parameters come into being when first set and a
// trigger stays set until consumed or reset. States, clips and transitions build on these.
// Depends on scene/component and core/string_id.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/string_id.h"
#include "engine/scene/component.h"

namespace eng {

class Animator : public Component {
  public:
    static constexpr int MAX_PARAMETERS = 32;

    static int32_t StringToHash(std::string_view name) {
        return static_cast<int32_t>(StringHash(name));
    }

    void SetBool(int32_t id, bool v) { Slot(id, Kind::Bool).value = v ? 1.0f : 0.0f; }
    bool GetBool(int32_t id) const { return Value(id) != 0.0f; }
    void SetFloat(int32_t id, float v) { Slot(id, Kind::Float).value = v; }
    float GetFloat(int32_t id) const { return Value(id); }
    void SetTrigger(int32_t id) { Slot(id, Kind::Trigger).value = 1.0f; }
    void ResetTrigger(int32_t id) { Slot(id, Kind::Trigger).value = 0.0f; }
    bool IsTriggerSet(int32_t id) const { return Value(id) != 0.0f; }
    // Reads and clears a trigger, as a transition that fires on it does.
    bool ConsumeTrigger(int32_t id);
    bool HasParameter(int32_t id) const { return Find(id) != nullptr; }

  private:
    enum class Kind : uint8_t { Bool, Float, Trigger };
    struct Parameter {
        int32_t id;   // name hash
        Kind kind;    // how it is set
        float value;  // 0/1 for booleans and triggers
    };
    Parameter& Slot(int32_t id, Kind kind);
    const Parameter* Find(int32_t id) const;
    float Value(int32_t id) const;

    Parameter params_[MAX_PARAMETERS] = {};
    int paramCount_ = 0;
    Parameter overflow_ = {};  // absorbs writes past MAX_PARAMETERS
};

}  // namespace eng

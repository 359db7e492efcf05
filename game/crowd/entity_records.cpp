/*
 * Converts entity states to text and back through one table indexed by the enum's value, so both
 * directions agree.
 */
#include "game/crowd/entity_records.h"

#include <cstring>
#include <iterator>

namespace game {

// Entries must follow EntityState's numeric order; StateMax (8) has none, so it yields "".
static const char* const STATE_NAMES[] = {"Inactive", "Dead",  "Idle",   "Walk",
                                          "Run",      "Death", "Attack", "Dummy"};

const char* EntityStateName(EntityState s) {
    const auto i = static_cast<size_t>(s);
    return i < std::size(STATE_NAMES) ? STATE_NAMES[i] : "";
}

bool ParseEntityState(const char* name, EntityState& out) {
    for (size_t i = 0; i < std::size(STATE_NAMES); ++i) {
        if (std::strcmp(name, STATE_NAMES[i]) == 0) {
            out = static_cast<EntityState>(i);
            return true;
        }
    }
    // Matching is case-sensitive; on failure `out` keeps its old value.
    return false;
}

}  // namespace game

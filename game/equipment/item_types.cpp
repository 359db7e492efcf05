// item_types.cpp — display and data-file names of ranks and slots.
#include "game/equipment/item_types.h"

#include <cstdio>
#include <cstring>

namespace game {

namespace {

constexpr const char* RANK_NAMES[ITEM_RANK_COUNT] = {"F", "E", "D", "C", "B", "A", "S"};
constexpr const char* SLOT_NAMES[EQUIP_SLOT_COUNT] = {"Weapon", "Head", "Finger",
                                                      "Hand",   "Body", "Feet"};

}  // namespace

const char* RankName(ItemRank rank) {
    const int32_t r = static_cast<int32_t>(rank);
    if (r >= 0 && r < ITEM_RANK_COUNT) return RANK_NAMES[r];
    // Out-of-range ranks only come from bad callers; the text stays valid until the next one.
    thread_local char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(r));
    return buffer;
}

const char* SlotName(EquipSlotType slot) {
    const int32_t s = static_cast<int32_t>(slot);
    return s >= 0 && s < EQUIP_SLOT_COUNT ? SLOT_NAMES[s] : "";
}

bool ParseSlotName(const char* name, EquipSlotType& out) {
    if (!name) return false;
    for (int32_t s = 0; s < EQUIP_SLOT_COUNT; ++s) {
        if (std::strcmp(name, SLOT_NAMES[s]) == 0) {
            out = static_cast<EquipSlotType>(s);
            return true;
        }
    }
    return false;
}

}  // namespace game

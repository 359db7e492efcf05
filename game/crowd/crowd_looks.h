// crowd_looks.h — which look variant and size each crowd slot is drawn with.
//
// A type may carry several meshes (students with other hair and another cut) and a range of
// sizes. Each slot's pick comes from a hash of a look seed and the slot, never from the global
// generator: choosing looks draws nothing from the simulation's random stream, so a seeded
// run plays exactly as without them. The variants go round a shuffled order slot by slot, so
// each look is worn about equally often and any MAX_LOOK_VARIANTS consecutive slots all differ.
#pragma once

#include <cstdint>

#include "engine/core/random.h"  // Required for: Random::State

namespace game {

constexpr int32_t MAX_LOOK_VARIANTS = 8;  // meshes one type can draw its slots with

struct SlotLook {
    uint8_t variant = 0;   // 0..MAX_LOOK_VARIANTS-1, taken modulo the type's variant count
    uint8_t sizeRoll = 0;  // 0..255, spread over the type's size steps
};

// A look seed from the generator's state, read without drawing from it.
uint32_t LookSeedOf(const eng::Random::State& state);
// The looks of slots 0..count-1 for `lookSeed`.
void DrawSlotLooks(uint32_t lookSeed, SlotLook* looks, int32_t count);
// The size step of a look on a type whose sizes run over ±`steps`: -steps..steps.
int32_t SizeStepOf(const SlotLook& look, int32_t steps);

}  // namespace game

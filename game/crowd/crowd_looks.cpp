// crowd_looks.cpp — slot looks from a hash of the look seed.
#include "game/crowd/crowd_looks.h"

namespace game {

namespace {

// A well-mixed 32-bit hash (the finaliser of MurmurHash3).
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

}  // namespace

uint32_t LookSeedOf(const eng::Random::State& state) {
    uint32_t h = 0x9E3779B9u;
    // Each word is mixed into the hash of those before it, so their order matters too.
    for (uint32_t s : state.s) h = Mix(h ^ s);
    return h;
}

void DrawSlotLooks(uint32_t lookSeed, SlotLook* looks, int32_t count) {
    uint8_t order[MAX_LOOK_VARIANTS];
    for (int32_t i = 0; i < MAX_LOOK_VARIANTS; ++i) order[i] = static_cast<uint8_t>(i);
    // A Fisher-Yates shuffle drawn from the hash: i runs from 7 to 1 and swaps with some j in
    // 0..i, so `order` stays a permutation.
    for (int32_t i = MAX_LOOK_VARIANTS - 1; i > 0; --i) {
        const auto j = static_cast<int32_t>(Mix(lookSeed + static_cast<uint32_t>(i)) %
                                            static_cast<uint32_t>(i + 1));
        const uint8_t t = order[i];
        order[i] = order[j];
        order[j] = t;
    }
    for (int32_t k = 0; k < count; ++k) {
        // Slots 0 and 8 share a variant; slots 0 to 7 all differ.
        looks[k].variant = order[k % MAX_LOOK_VARIANTS];
        looks[k].sizeRoll = static_cast<uint8_t>(Mix(lookSeed ^ Mix(static_cast<uint32_t>(k))));
    }
}

int32_t SizeStepOf(const SlotLook& look, int32_t steps) {
    if (steps <= 0) return 0;
    // With 2 steps there are 5 sizes: a roll of 7 leaves remainder 2 and gives step 0.
    return static_cast<int32_t>(look.sizeRoll) % (2 * steps + 1) - steps;
}

}  // namespace game

// random.h — the one global uniform generator.
//
// Seedable and identical on every target (xoshiro128** with its own float and integer mapping,
// no standard-library distributions), so a seeded run repeats exactly. Float ranges include both
// ends; integer ranges are stated inclusively by the caller.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace eng {

class Random {
public:
    // The whole generator state, to save a sequence and replay it from that point.
    struct State {
        uint32_t s[4];
    };

    static void InitState(uint64_t seed);
    static State GetState();
    static void SetState(const State& state);  // an all-zero state is replaced by a valid one
    static uint32_t NextU32();
    static float Value();                           // [0, 1], both ends included
    static float Range(float a, float b);           // [a, b], both ends included
    static int32_t IntInclusive(int32_t lo, int32_t hi);  // lo..hi, both included
    static glm::vec2 InsideUnitCircle();            // uniform in the disc of radius 1
    static glm::vec3 InsideUnitSphere();            // uniform in the ball of radius 1

private:
    static uint32_t state_[4];
};

}  // namespace eng

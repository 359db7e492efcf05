/*
 * Advances one shared 128-bit state and maps its 32-bit outputs to floats, integers and points.
 * Every draw goes through NextU32, so a seeded run repeats only if the calls repeat in number and
 * order. The rejection loops use a varying number of draws.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

namespace eng {

uint32_t Random::state_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};

static uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    // The declarators are evaluated left to right, so a takes the first SplitMix64 output and b
    // the second.
    const uint64_t a = SplitMix64(x), b = SplitMix64(x);
    state_[0] = static_cast<uint32_t>(a);
    state_[1] = static_cast<uint32_t>(a >> 32);
    state_[2] = static_cast<uint32_t>(b);
    state_[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state maps to itself, and NextU32 would then return 0 forever.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

Random::State Random::GetState() { return State{{state_[0], state_[1], state_[2], state_[3]}}; }

void Random::SetState(const State& state) {
    for (int i = 0; i < 4; ++i) state_[i] = state.s[i];
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint32_t t = state_[1] << 9;
    // The order matters: later lines read words changed by earlier ones, and t holds state_[1]
    // from before its update.
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 11);
    return result;
}

// 24 random bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
float Random::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float a, float b) {
    // std::lerp gives exactly a at 0 and exactly b at 1; a + (b - a) * 1 can round short of b.
    const float v = std::lerp(a, b, Value());
    // a may be greater than b, while std::clamp needs its bounds in order.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

int32_t Random::IntInclusive(int32_t lo, int32_t hi) {
    if (hi < lo) std::swap(lo, hi);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // The full int32 range has a span of 2^32, which range cannot hold; there any raw draw is
    // already uniform.
    if (span > 0xFFFFFFFFull) return static_cast<int32_t>(NextU32());
    // Lemire's multiply-and-reject: unbiased for every span.
    const uint32_t range = static_cast<uint32_t>(span);
    // The high word of the product is the offset from lo: for 1..6, a draw of 0xC0000000 gives 4,
    // so the result is 5.
    uint64_t m = static_cast<uint64_t>(NextU32()) * range;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < range) {
        // This equals 2^32 mod range, 4 for a range of 6; redrawing low words below it leaves each
        // offset equally many draws.
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * range;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(lo + static_cast<int64_t>(m >> 32));
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        const glm::vec2 p(Range(-1, 1), Range(-1, 1));
        // Redrawing the square's corners, rather than scaling them in, keeps the disc uniform;
        // about 79% of tries pass.
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        const glm::vec3 p(Range(-1, 1), Range(-1, 1), Range(-1, 1));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace eng

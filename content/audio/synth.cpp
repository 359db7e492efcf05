// synth.cpp — noise, sine table, filter, envelopes, echoes and finishing steps.
#include "content/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::synth {

namespace {

constexpr int SINE_SIZE = 4096;  // table entries per cycle

// Built on the first call and kept. The entry past the full cycle lets Sine read t[i + 1] for the
// last index without wrapping.
const std::array<float, SINE_SIZE + 1>& SineTable() {
    static const std::array<float, SINE_SIZE + 1> table = [] {
        std::array<float, SINE_SIZE + 1> t{};
        for (int i = 0; i <= SINE_SIZE; ++i)
            t[i] = static_cast<float>(std::sin(6.283185307179586 * i / SINE_SIZE));
        return t;
    }();
    return table;
}

}  // namespace

float Noise::Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The top 24 bits give 0 to 16777215, which a float holds exactly; scaling makes that 0 to 2,
    // then -1 to 1 with both ends reachable.
    return static_cast<float>(s_ >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

float Noise::Range(float a, float b) {
    return a + (b - a) * (Next() * 0.5f + 0.5f);
}

int Noise::Below(int n) {
    const int k = static_cast<int>((Next() * 0.5f + 0.5f) * n);
    // Next can return exactly 1, which would give k = n, so the top is clamped back to n - 1. n
    // must be at least 1.
    return std::clamp(k, 0, n - 1);
}

float Sine(double phase) {
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75, table position 3072,
    // where the sine is -1.
    const double p = (phase - std::floor(phase)) * SINE_SIZE;
    // A phase a hair below a whole number rounds to a fraction of exactly 1: the last entry.
    const int i = std::min(static_cast<int>(p), SINE_SIZE - 1);
    const float f = static_cast<float>(p - i);
    const auto& t = SineTable();
    return t[i] + (t[i + 1] - t[i]) * f;
}

Svf::Out Svf::Process(float in, float cutoffHz, float q) {
    // tan runs off to infinity at half of RATE, so the cutoff stops at 9922.5 Hz, short of 11025.
    const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * RATE);
    const float g = std::tan(3.14159265f * fc / RATE);
    const float k = 1.0f / std::max(q, 0.05f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = in - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Both states carry over to the next sample, so each signal needs its own Svf, fed in order.
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, in - k * v1 - v2};
}

float AttackDecay(float t, float attack, float decay) {
    // This test also covers an attack of 0: any later t skips the division below and goes straight
    // to the decay.
    if (t <= 0) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

void AddEchoes(std::vector<float>& s, const std::vector<float>& delays,
               const std::vector<float>& gains) {
    int longest = 0;
    for (float d : delays) longest = std::max(longest, Samples(d));
    const size_t dry = s.size();
    s.resize(dry + static_cast<size_t>(longest), 0.0f);
    // Echoes are taken from this copy of the dry sound; reading from s while adding to it would
    // echo the echoes already written. Delays must not be negative.
    const std::vector<float> src(s.begin(), s.begin() + static_cast<long>(dry));
    for (size_t k = 0; k < delays.size() && k < gains.size(); ++k) {
        const size_t offset = static_cast<size_t>(Samples(delays[k]));
        for (size_t i = 0; i < dry; ++i) s[i + offset] += src[i] * gains[k];
    }
}

void FadeEdges(std::vector<float>& s, float seconds) {
    // Capped at half the length so the two fades never overlap; an empty buffer gives n = 0 and
    // the loop is skipped.
    const size_t n = std::min(s.size() / 2, static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

void Normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : s) v *= k;
}

std::unique_ptr<eng::AudioClip> MonoClip(std::string name, const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    // Without the clamp, a sample beyond 1 could fall outside the 16-bit range.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return eng::AudioClip::Create(std::move(name), 1, RATE, std::move(pcm));
}

}  // namespace content::synth

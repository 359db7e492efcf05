// synth.h — the small toolkit the game's sounds and music are synthesised with.
//
// A seeded noise source of its own (the game's global generator is left alone, so building the
// sounds never changes a seeded run), a sine table, a state-variable filter, envelopes, echoes,
// and the finishing steps every clip goes through (edge fades, peak normalising). Everything is
// a pure function of its arguments and seeds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"  // Required for: AudioClip

namespace content::synth {

constexpr int RATE = 22050;  // samples per second of every synthesised clip
constexpr float TWO_PI = 6.28318530717958647692f;

// Seconds to a whole number of samples at RATE.
inline int Samples(float seconds) {
    return static_cast<int>(seconds * RATE + 0.5f);
}

// White noise in [-1, 1] from a xorshift generator; the same seed gives the same noise.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 0x6D2B79F5u) {}
    float Next();
    float Range(float a, float b);  // uniform in [a, b]
    int Below(int n);               // 0..n-1

private:
    uint32_t s_;
};

// sin(2 pi phase) from a table, phase in cycles (any real value).
float Sine(double phase);

// A state-variable filter (topology-preserving form): stable for every cutoff below Nyquist.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out Process(float in, float cutoffHz, float q);

private:
    float ic1_ = 0, ic2_ = 0;  // integrator states
};

// 0 at t <= 0, rising to 1 over `attack` seconds, then exp(-(t - attack) / decay).
float AttackDecay(float t, float attack, float decay);

// Adds delayed copies of `s` into itself: taps[i] seconds later at gains[i]; grows `s` to hold
// the last echo's tail.
void AddEchoes(std::vector<float>& s, const std::vector<float>& delays,
               const std::vector<float>& gains);
// Fades the first and last `seconds` linearly, so a one-shot starts and ends at 0.
void FadeEdges(std::vector<float>& s, float seconds);
// Scales so the largest magnitude is `peak` (silence stays silence).
void Normalize(std::vector<float>& s, float peak);

// A mono clip of `samples` held as 16-bit samples: half the memory of floats, and as exact as
// the device plays them.
std::unique_ptr<eng::AudioClip> MonoClip(std::string name, const std::vector<float>& samples);

}  // namespace content::synth

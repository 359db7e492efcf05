// sound_effects.cpp — one recipe per effect, built from a few layers: band-passed noise bursts,
// gliding tones with a few harmonics, decaying inharmonic partials and echoes. Clips that must
// carry on a phone's speaker keep most of their energy between 300 Hz and 2 kHz; no partial is
// made at or above the clip's Nyquist limit (it would fold back as a false tone).
#include "content/audio/sound_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "content/audio/synth.h"  // Required for: Noise, Svf, Out

namespace content {

namespace {

using synth::Noise;
using synth::RATE;
using synth::Samples;
using synth::Sine;
using synth::Svf;

constexpr float DT = 1.0f / RATE;
constexpr float PARTIAL_LIMIT = 0.45f * RATE;  // highest partial a clip may hold

std::vector<float> Finish(std::vector<float> s, float peak) {
    synth::FadeEdges(s, 0.004f);
    synth::Normalize(s, peak);
    return s;
}

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(Samples(seconds)), 0.0f);
}

size_t At(float seconds) {
    return static_cast<size_t>(Samples(seconds));
}

// An inharmonic partial: frequency ratio, amplitude and decay time.
struct Partial {
    float ratio, amp, decay;
};

// Sums decaying sine partials over `base` Hz from `start` s; each has a twin detuned by `beat`
// (a ratio) so metal shimmers. Partials at or above PARTIAL_LIMIT are left out.
void AddPartials(std::vector<float>& s, float base, std::initializer_list<Partial> partials,
                 float beat, float attack, float start = 0.0f, float gain = 1.0f) {
    for (const Partial& p : partials) {
        const double f1 = base * p.ratio, f2 = f1 * (1.0 + beat);
        if (f2 >= PARTIAL_LIMIT) continue;
        for (size_t i = At(start); i < s.size(); ++i) {
            const float t = static_cast<float>(i) * DT - start;
            const float env = synth::AttackDecay(t, attack, p.decay);
            s[i] += gain * p.amp * env * 0.5f * (Sine(f1 * t) + Sine(f2 * t));
        }
    }
}

// Noise through a band-pass (or a high-pass when `high`) whose centre glides exponentially
// from `fromHz` to `toHz` over the clip, shaped by an attack/decay envelope from `start` s.
void AddNoise(std::vector<float>& s, uint32_t seed, float start, float fromHz, float toHz, float q,
              float attack, float decay, float amp, bool high = false) {
    Noise noise(seed);
    Svf f;
    const float n = static_cast<float>(s.size());
    for (size_t i = At(start); i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT - start;
        const float x = static_cast<float>(i) / n;
        const float hz = fromHz * std::pow(toHz / fromHz, x);
        const Svf::Out o = f.Process(noise.Next(), hz, q);
        s[i] += amp * synth::AttackDecay(t, attack, decay) * (high ? o.high : o.band);
    }
}

// A tone from `start` s whose pitch glides from `fromHz` to `toHz` with time constant `glide`,
// with harmonics 1..n at `harmonics` amplitudes (those at or above PARTIAL_LIMIT left out).
void AddGlide(std::vector<float>& s, float start, float fromHz, float toHz, float glide,
              std::initializer_list<float> harmonics, float attack, float decay, float amp) {
    double phase = 0;
    for (size_t i = At(start); i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT - start;
        const float hz = toHz + (fromHz - toHz) * std::exp(-t / glide);
        phase += hz * DT;
        float v = 0;
        int k = 1;
        for (float a : harmonics) {
            if (hz * static_cast<float>(k) < PARTIAL_LIMIT) v += a * Sine(phase * k);
            ++k;
        }
        s[i] += amp * synth::AttackDecay(t, attack, decay) * v;
    }
}

// A held note from `start` for `length` s with a smooth swell and release, harmonics as above,
// a slow vibrato of `vibrato` (a ratio) at 5.5 Hz.
void AddNote(std::vector<float>& s, float start, float length, float hz,
             std::initializer_list<float> harmonics, float amp, float vibrato = 0.0f) {
    double phase = 0;
    const float swell = std::min(0.03f, length / 4), release = std::min(0.12f, length / 2);
    for (size_t i = At(start); i < std::min(s.size(), At(start + length)); ++i) {
        const float t = static_cast<float>(i) * DT - start;
        phase += hz * (1.0f + vibrato * Sine(5.5 * t)) * DT;
        const float env = std::min({1.0f, t / swell, (length - t) / release});
        float v = 0;
        int k = 1;
        for (float a : harmonics) {
            if (hz * static_cast<float>(k) < PARTIAL_LIMIT) v += a * Sine(phase * k);
            ++k;
        }
        s[i] += amp * env * v;
    }
}

uint32_t Seed(uint32_t base, int v) {
    return base + 0x9E37u * static_cast<uint32_t>(v + 1);
}

// ---- the sword --------------------------------------------------------------------------------

// A filtered noise sweep: the band rises to its peak and falls, loudest in the middle.
std::vector<float> BladeWhoosh(int v) {
    Noise noise(0xB1ADE000u + static_cast<uint32_t>(v));
    const float length = 0.28f + 0.04f * v;
    const float lowHz = 350.0f + 60.0f * v, peakHz = 2100.0f + 300.0f * v, endHz = 700.0f;
    std::vector<float> s(static_cast<size_t>(Samples(length)));
    Svf band, body;
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(s.size());
        const float rise = std::sin(3.14159265f * std::pow(x, 0.75f));
        const float hz = x < 0.45f ? lowHz + (peakHz - lowHz) * (x / 0.45f)
                                   : peakHz + (endHz - peakHz) * ((x - 0.45f) / 0.55f);
        const float n = noise.Next();
        const float swish = band.Process(n, hz, 1.6f).band;
        const float air = body.Process(n, 600.0f, 0.7f).band;
        s[i] = (swish * 1.2f + air * 0.45f) * rise * rise;
    }
    return Finish(std::move(s), 0.85f);
}

// A critical hit: a sharp crack, a low punch and a bright two-tone "zing" that rises a little,
// all below 2 kHz or above 5 kHz so it stands apart from the ordinary hit and the ring.
std::vector<float> BladeCritProc(int v) {
    std::vector<float> s = Silence(0.5f);
    const float zing = 640.0f + 70.0f * v;
    AddNoise(s, Seed(0xC417000u, v), 0.0f, 7000.0f, 6000.0f, 0.8f, 0.0005f, 0.012f, 1.2f, true);
    AddGlide(s, 0.0f, 190.0f, 75.0f, 0.03f, {1.0f, 0.5f, 0.25f}, 0.002f, 0.07f, 0.6f);
    AddNoise(s, Seed(0xC417100u, v), 0.0f, 800.0f, 500.0f, 1.2f, 0.001f, 0.05f, 1.4f);
    AddGlide(s, 0.01f, zing * 0.92f, zing * 1.06f, 0.05f, {1.0f, 0.15f}, 0.003f, 0.1f, 0.5f);
    AddGlide(s, 0.01f, zing * 1.38f, zing * 1.59f, 0.05f, {1.0f}, 0.003f, 0.07f, 0.3f);
    return Finish(std::move(s), 0.9f);
}

// A blade biting: a click at the front, a 300-800 Hz body that carries on a small speaker, a
// little low thump under it and a short bright tail.
std::vector<float> BladeAttack(int v) {
    std::vector<float> s = Silence(0.24f);
    const float body = 430.0f + 55.0f * v;
    AddNoise(s, Seed(0xA77AC000u, v), 0.0f, 3500.0f, 3000.0f, 0.7f, 0.0003f, 0.003f, 1.0f, true);
    AddNoise(s, Seed(0xA77AC100u, v), 0.0f, body * 1.3f, body * 0.8f, 1.3f, 0.001f, 0.045f, 2.2f);
    AddGlide(s, 0.0f, body * 1.35f, body * 0.7f, 0.03f, {1.0f, 0.45f, 0.2f}, 0.002f, 0.05f, 0.55f);
    AddGlide(s, 0.0f, 150.0f, 75.0f, 0.03f, {1.0f, 0.3f}, 0.003f, 0.04f, 0.3f);
    AddNoise(s, Seed(0xA77AC200u, v), 0.01f, 1900.0f, 1600.0f, 0.8f, 0.005f, 0.06f, 0.35f);
    return Finish(std::move(s), 0.9f);
}

// A struck blade: inharmonic partials, the high ones dying first, gone in about a third of a
// second so the rings of a fast fight do not stack into a drone.
std::vector<float> BladeRing(int v) {
    std::vector<float> s = Silence(0.4f);
    const float base = 1050.0f + 130.0f * v;
    AddPartials(s, base,
                {{1.0f, 1.0f, 0.13f},
                 {2.32f, 0.5f, 0.10f},
                 {4.25f, 0.3f, 0.07f},
                 {6.63f, 0.16f, 0.05f},
                 {9.38f, 0.1f, 0.035f}},
                0.004f + 0.001f * v, 0.0015f);
    return Finish(std::move(s), 0.7f);
}

// The streak's extra layer: a low-mid crunch with a second, later crack, for hits in a row.
std::vector<float> BladeImpact(int v) {
    std::vector<float> s = Silence(0.3f);
    AddNoise(s, Seed(0x1A9AC700u, v), 0.0f, 420.0f, 250.0f, 0.9f, 0.001f, 0.08f, 2.0f);
    AddGlide(s, 0.0f, 340.0f + 30.0f * v, 160.0f, 0.05f, {1.0f, 0.6f, 0.3f, 0.15f}, 0.002f, 0.09f,
             0.6f);
    AddNoise(s, Seed(0x1A9AC800u, v), 0.025f, 2600.0f, 2200.0f, 0.8f, 0.0005f, 0.006f, 0.8f, true);
    return Finish(std::move(s), 0.9f);
}

// ---- the forge and the boss -------------------------------------------------------------------

// Hammer on an anvil: a sharp noisy strike, a low thump and a long inharmonic clang.
std::vector<float> AnvilHit(int v) {
    Noise noise(0xA4F11000u + static_cast<uint32_t>(v));
    std::vector<float> s(static_cast<size_t>(Samples(1.7f)));
    const float base = 410.0f - 35.0f * v;
    AddPartials(s, base,
                {{1.0f, 1.0f, 1.20f},
                 {1.59f, 0.8f, 0.95f},
                 {2.14f, 0.7f, 0.80f},
                 {2.30f, 0.5f, 0.70f},
                 {2.65f, 0.45f, 0.55f},
                 {3.16f, 0.35f, 0.45f},
                 {3.65f, 0.3f, 0.35f},
                 {4.06f, 0.25f, 0.30f},
                 {5.20f, 0.2f, 0.22f}},
                0.003f, 0.001f);
    Svf strike;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        s[i] += 1.6f * strike.Process(noise.Next(), 3000.0f, 1.2f).band *
                synth::AttackDecay(t, 0.0005f, 0.025f);
        s[i] += 1.2f * Sine(68.0 * t) * synth::AttackDecay(t, 0.002f, 0.12f);
    }
    return Finish(std::move(s), 0.9f);
}

// A hollow voice: a tone with a few soft overtones and a breath of noise around it.
float GhostVoice(double phase, float breath) {
    return Sine(phase) + 0.3f * Sine(2.0 * phase) + 0.12f * Sine(3.0 * phase) + breath;
}

// A ghostly tone gliding up an octave and a half, trembling, swelling in, with echoes.
std::vector<float> GhostSpawn(int v) {
    Noise noise(0x6405700u + static_cast<uint32_t>(v));
    const float length = 1.8f, base = 170.0f + 25.0f * v;
    std::vector<float> s(static_cast<size_t>(Samples(length)));
    Svf breath;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT, x = t / length;
        const float vibrato = 1.0f + 0.03f * Sine(5.5 * t) * std::min(1.0f, t * 2.0f);
        const float hz = base * std::exp2(1.6f * x) * vibrato;
        phase += hz * DT;
        const float env = std::min(1.0f, t / 0.6f) * std::min(1.0f, (length - t) / 0.4f);
        const float b = 0.35f * breath.Process(noise.Next(), hz * 2.0f, 4.0f).band;
        s[i] = env * GhostVoice(phase, b);
    }
    synth::AddEchoes(s, {0.13f, 0.27f, 0.41f, 0.58f}, {0.5f, 0.35f, 0.22f, 0.12f});
    return Finish(std::move(s), 0.75f);
}

// A wail falling two octaves and more, its trembling deepening as it fades, with echoes.
std::vector<float> GhostDeath(int v) {
    Noise noise(0x6D3A7000u + static_cast<uint32_t>(v));
    const float length = 1.7f, startHz = 720.0f + 60.0f * v, endHz = 140.0f;
    std::vector<float> s(static_cast<size_t>(Samples(length)));
    Svf breath;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT, x = t / length;
        const float vibrato = 1.0f + (0.02f + 0.05f * x) * Sine(6.0 * t);
        const float hz = startHz * std::pow(endHz / startHz, x) * vibrato;
        phase += hz * DT;
        const float env = std::min(1.0f, t / 0.05f) * std::pow(1.0f - x, 1.3f);
        const float b = 0.3f * breath.Process(noise.Next(), hz * 2.5f, 3.0f).band;
        s[i] = env * GhostVoice(phase, b);
    }
    synth::AddEchoes(s, {0.11f, 0.24f, 0.39f, 0.55f}, {0.45f, 0.3f, 0.2f, 0.1f});
    return Finish(std::move(s), 0.75f);
}

// ---- the arena's other moments ----------------------------------------------------------------

// An enemy falls: a soft downward puff of noise and a short falling groan, quiet by design.
std::vector<float> EnemyDeath(int v) {
    std::vector<float> s = Silence(0.34f);
    AddNoise(s, Seed(0xDEAD000u, v), 0.0f, 1100.0f - 80.0f * v, 320.0f, 1.1f, 0.01f, 0.12f, 1.6f);
    AddGlide(s, 0.0f, 420.0f + 40.0f * v, 190.0f, 0.12f, {1.0f, 0.5f, 0.3f}, 0.01f, 0.12f, 0.35f);
    return Finish(std::move(s), 0.7f);
}

// The player is struck: a dull blow and a short voiced grunt with a nasal overtone.
std::vector<float> PlayerHurt(int v) {
    std::vector<float> s = Silence(0.26f);
    AddNoise(s, Seed(0x4E27000u, v), 0.0f, 600.0f, 380.0f, 1.0f, 0.001f, 0.04f, 1.8f);
    AddGlide(s, 0.01f, 330.0f - 25.0f * v, 210.0f, 0.08f, {1.0f, 0.8f, 0.55f, 0.35f, 0.2f}, 0.01f,
             0.09f, 0.45f);
    return Finish(std::move(s), 0.85f);
}

// The low-health warning: a heartbeat, lub-dub, with overtones so a phone speaker carries it.
std::vector<float> LowHealth(int) {
    std::vector<float> s = Silence(0.55f);
    for (const auto& [start, amp] : {std::pair{0.0f, 1.0f}, {0.17f, 0.7f}})
        AddGlide(s, start, 200.0f, 100.0f, 0.04f, {0.5f, 0.8f, 0.7f, 0.5f, 0.3f}, 0.004f, 0.07f,
                 amp);
    return Finish(std::move(s), 0.8f);
}

// The player dies: a heavy thump and a minor chord sliding down and fading.
std::vector<float> PlayerDeath(int) {
    std::vector<float> s = Silence(1.7f);
    AddGlide(s, 0.0f, 160.0f, 60.0f, 0.06f, {1.0f, 0.6f, 0.3f}, 0.003f, 0.15f, 1.0f);
    AddNoise(s, 0xD1E5000u, 0.0f, 500.0f, 200.0f, 0.9f, 0.002f, 0.12f, 1.5f);
    for (float hz : {392.0f, 466.2f, 587.3f})  // G minor, falling a fourth
        AddGlide(s, 0.08f, hz, hz * 0.75f, 0.6f, {1.0f, 0.4f, 0.2f}, 0.05f, 0.6f, 0.3f);
    return Finish(std::move(s), 0.85f);
}

// A wave begins: a drum hit under a short brassy horn call rising a semitone.
std::vector<float> WaveStart(int v) {
    std::vector<float> s = Silence(1.1f);
    AddGlide(s, 0.0f, 130.0f, 62.0f, 0.05f, {1.0f, 0.5f}, 0.002f, 0.18f, 0.8f);
    AddNoise(s, Seed(0x3A7E000u, v), 0.0f, 700.0f, 300.0f, 0.8f, 0.001f, 0.08f, 1.4f);
    const float horn = 220.0f * (v == 0 ? 1.0f : 1.1225f);
    AddNote(s, 0.05f, 0.35f, horn, {1.0f, 0.7f, 0.55f, 0.4f, 0.3f, 0.2f, 0.12f}, 0.25f);
    AddNote(s, 0.42f, 0.6f, horn * 1.0595f, {1.0f, 0.7f, 0.55f, 0.4f, 0.3f, 0.2f, 0.12f}, 0.28f,
            0.006f);
    return Finish(std::move(s), 0.85f);
}

// A pluck of harmonics from `start`: the quick notes of arpeggios and chimes.
void AddPluck(std::vector<float>& s, float start, float hz, float decay, float amp) {
    AddGlide(s, start, hz, hz, 1.0f, {1.0f, 0.5f, 0.25f, 0.12f}, 0.002f, decay, amp);
}

// A level gained: a rising major arpeggio with a shimmer on the last note.
std::vector<float> LevelUp(int) {
    std::vector<float> s = Silence(1.1f);
    const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    for (int k = 0; k < 4; ++k) AddPluck(s, 0.075f * k, notes[k], 0.25f + 0.1f * k, 0.5f);
    AddPartials(s, 1046.5f, {{1.0f, 0.3f, 0.5f}, {1.5f, 0.2f, 0.4f}}, 0.006f, 0.01f, 0.225f);
    return Finish(std::move(s), 0.85f);
}

// The forge gains a level: two anvil-like clangs, a fifth apart, and a low swell.
std::vector<float> ForgeLevelUp(int) {
    std::vector<float> s = Silence(1.4f);
    for (const auto& [start, base] : {std::pair{0.0f, 520.0f}, {0.22f, 780.0f}})
        AddPartials(s, base, {{1.0f, 1.0f, 0.5f}, {1.59f, 0.6f, 0.35f}, {2.14f, 0.4f, 0.25f}},
                    0.003f, 0.001f, start);
    AddNote(s, 0.2f, 1.1f, 260.0f, {1.0f, 0.5f, 0.3f}, 0.25f);
    return Finish(std::move(s), 0.85f);
}

// A crafted item of a plain rank: one soft chime.
std::vector<float> ItemRank(int v) {
    std::vector<float> s = Silence(0.45f);
    AddPluck(s, 0.0f, v == 0 ? 880.0f : 987.8f, 0.18f, 1.0f);
    return Finish(std::move(s), 0.7f);
}

// A crafted item of a high rank (A, S): a quick run up a major chord and a ringing top.
std::vector<float> ItemRankGreat(int v) {
    std::vector<float> s = Silence(1.1f);
    const float root = v == 0 ? 587.3f : 659.3f;
    const float steps[] = {1.0f, 1.26f, 1.5f, 2.0f};
    for (int k = 0; k < 4; ++k) AddPluck(s, 0.06f * k, root * steps[k], 0.3f, 0.5f);
    AddPartials(s, root * 2.0f, {{1.0f, 0.4f, 0.6f}, {1.5f, 0.25f, 0.45f}}, 0.005f, 0.01f, 0.18f);
    AddGlide(s, 0.0f, 150.0f, 80.0f, 0.04f, {1.0f, 0.5f}, 0.003f, 0.1f, 0.5f);
    return Finish(std::move(s), 0.9f);
}

// A button tap: a short woody tick.
std::vector<float> UiTap(int v) {
    std::vector<float> s = Silence(0.06f);
    AddNoise(s, Seed(0x7A90000u, v), 0.0f, 1900.0f, 1700.0f, 1.5f, 0.0005f, 0.006f, 1.0f);
    AddGlide(s, 0.0f, 1150.0f + 90.0f * v, 900.0f, 0.01f, {1.0f}, 0.001f, 0.014f, 0.6f);
    return Finish(std::move(s), 0.6f);
}

// A choice confirmed: two soft notes going up a fifth.
std::vector<float> UiConfirm(int) {
    std::vector<float> s = Silence(0.3f);
    AddPluck(s, 0.0f, 660.0f, 0.06f, 0.8f);
    AddPluck(s, 0.07f, 990.0f, 0.12f, 0.8f);
    return Finish(std::move(s), 0.65f);
}

// ---- the school -------------------------------------------------------------------------------

// A loafer on a hard floor: a heel's click, the sole's slap in the mids and a light knock under
// it; each variant a slightly different shoe and step.
std::vector<float> Footstep(int v) {
    std::vector<float> s = Silence(0.11f);
    const float slap = 650.0f + 70.0f * v;
    AddNoise(s, Seed(0x5C400100u, v), 0.0f, 2600.0f + 200.0f * v, 2200.0f, 1.0f, 0.0005f, 0.007f,
             1.2f);
    AddNoise(s, Seed(0x5C400200u, v), 0.004f, slap, slap * 0.8f, 1.2f, 0.002f, 0.02f, 1.6f);
    AddGlide(s, 0.0f, 260.0f + 20.0f * v, 170.0f, 0.02f, {1.0f, 0.5f}, 0.002f, 0.025f, 0.25f);
    return Finish(std::move(s), 0.8f);
}

// The knife goes in: a quick wet thrust, noise falling fast, and a dull body under it.
std::vector<float> KnifeStab(int v) {
    std::vector<float> s = Silence(0.25f);
    AddNoise(s, Seed(0x57AB000u, v), 0.0f, 1400.0f, 380.0f, 1.4f, 0.002f, 0.06f, 2.0f);
    AddGlide(s, 0.0f, 280.0f + 30.0f * v, 120.0f, 0.04f, {1.0f, 0.6f, 0.3f}, 0.002f, 0.06f, 0.5f);
    return Finish(std::move(s), 0.85f);
}

// A body hits the floor: a heavy thud with a low-mid body and a limb's knock after it.
std::vector<float> BodyFall(int v) {
    std::vector<float> s = Silence(0.45f);
    AddGlide(s, 0.0f, 150.0f, 70.0f, 0.05f, {0.6f, 0.7f, 0.6f, 0.4f}, 0.003f, 0.1f, 0.5f);
    AddNoise(s, Seed(0xB0D9000u, v), 0.0f, 520.0f, 320.0f, 0.8f, 0.002f, 0.09f, 3.2f);
    AddNoise(s, Seed(0xB0D9100u, v), 0.13f + 0.03f * v, 700.0f, 600.0f, 1.2f, 0.001f, 0.03f, 0.9f);
    return Finish(std::move(s), 0.85f);
}

// Cloth taken in the hands: a rustle swelling and falling.
std::vector<float> BodyGrab(int v) {
    std::vector<float> s = Silence(0.22f);
    AddNoise(s, Seed(0x6AB0000u, v), 0.0f, 1800.0f, 1200.0f, 0.7f, 0.06f, 0.06f, 1.5f);
    AddNoise(s, Seed(0x6AB0100u, v), 0.0f, 500.0f, 400.0f, 1.0f, 0.02f, 0.05f, 0.8f);
    return Finish(std::move(s), 0.7f);
}

// A body let go: a rustle and a soft thump.
std::vector<float> BodyRelease(int v) {
    std::vector<float> s = Silence(0.3f);
    AddNoise(s, Seed(0x6E1E000u, v), 0.0f, 1600.0f, 1100.0f, 0.7f, 0.03f, 0.05f, 1.2f);
    AddGlide(s, 0.08f, 160.0f, 80.0f, 0.04f, {0.5f, 0.6f, 0.4f}, 0.003f, 0.06f, 0.4f);
    AddNoise(s, Seed(0x6E1E100u, v), 0.08f, 520.0f, 360.0f, 0.9f, 0.002f, 0.06f, 2.0f);
    return Finish(std::move(s), 0.75f);
}

// A sliding door: a rumbling roll on its rail and a knock as it stops.
std::vector<float> DoorSlide(int v) {
    std::vector<float> s = Silence(0.7f);
    Noise noise(Seed(0xD005000u, v));
    Svf roll;
    for (size_t i = 0; i < At(0.55f); ++i) {
        const float t = static_cast<float>(i) * DT;
        const float env = std::min({1.0f, t / 0.08f, (0.55f - t) / 0.1f});
        const float wobble = 0.7f + 0.3f * Sine((28.0 + 4.0 * v) * t);
        s[i] += 1.5f * env * wobble * roll.Process(noise.Next(), 520.0f + 40.0f * v, 1.4f).band;
    }
    AddGlide(s, 0.53f, 300.0f, 180.0f, 0.02f, {1.0f, 0.6f, 0.4f}, 0.002f, 0.04f, 0.6f);
    AddNoise(s, Seed(0xD005100u, v), 0.53f, 900.0f, 800.0f, 1.0f, 0.001f, 0.02f, 1.0f);
    return Finish(std::move(s), 0.75f);
}

// A closet door: a short creak of the hinge and a wooden thunk.
std::vector<float> ClosetDoor(int v) {
    std::vector<float> s = Silence(0.6f);
    Noise noise(Seed(0xC105000u, v));
    double phase = 0;
    for (size_t i = 0; i < At(0.4f); ++i) {
        const float t = static_cast<float>(i) * DT;
        const float hz = (380.0f + 60.0f * v) * (1.0f + 0.25f * t) + 30.0f * noise.Next();
        phase += hz * DT;
        const float env = std::min({1.0f, t / 0.05f, (0.4f - t) / 0.08f});
        // Stick-slip: a rough pulse train rather than a clean tone.
        const float pulse = std::pow(std::fabs(Sine(phase)), 6.0f);
        s[i] += 0.6f * env * pulse;
    }
    AddGlide(s, 0.42f, 220.0f, 130.0f, 0.03f, {1.0f, 0.7f, 0.4f}, 0.002f, 0.06f, 0.8f);
    AddNoise(s, Seed(0xC105100u, v), 0.42f, 600.0f, 450.0f, 1.0f, 0.001f, 0.04f, 1.4f);
    return Finish(std::move(s), 0.75f);
}

// Acid eating through metal: a hiss with bubbles popping in it.
std::vector<float> AcidHiss(int v) {
    std::vector<float> s = Silence(1.2f);
    Noise noise(Seed(0xAC1D000u, v));
    Svf hiss;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        const float env = std::min({1.0f, t / 0.05f, (1.2f - t) / 0.5f});
        s[i] += 0.5f * env * hiss.Process(noise.Next(), 3500.0f, 0.6f).band;
    }
    for (int k = 0; k < 14; ++k) {
        const float start = noise.Range(0.02f, 0.9f), hz = noise.Range(350.0f, 900.0f);
        AddGlide(s, start, hz, hz * 1.6f, 0.01f, {1.0f}, 0.001f, 0.015f, 0.5f);
    }
    return Finish(std::move(s), 0.7f);
}

// The electric bell between periods: a struck bell hammered twenty times a second.
std::vector<float> SchoolBell(int) {
    std::vector<float> s = Silence(2.0f);
    const float ringFor = 1.6f;
    for (float start = 0.0f; start < ringFor; start += 0.05f)
        AddPartials(s, 990.0f, {{1.0f, 1.0f, 0.12f}, {2.0f, 0.4f, 0.08f}, {2.76f, 0.3f, 0.06f}},
                    0.002f, 0.001f, start, 0.4f);
    return Finish(std::move(s), 0.8f);
}

// A student's frightened cry: a voiced tone rising and breaking, with a trembling.
std::vector<float> StudentPanic(int v) {
    std::vector<float> s = Silence(0.7f);
    const float base = 460.0f + 55.0f * v;
    double phase = 0;
    Noise noise(Seed(0xC41E000u, v));
    Svf breath;
    for (size_t i = 0; i < At(0.62f); ++i) {
        const float t = static_cast<float>(i) * DT, x = t / 0.62f;
        const float contour = 1.0f + 0.6f * std::sin(3.14159265f * std::min(1.0f, x * 1.4f));
        const float hz = base * contour * (1.0f + 0.03f * Sine(7.0 * t));
        phase += hz * DT;
        const float env = std::min({1.0f, t / 0.04f, (0.62f - t) / 0.2f});
        float voice = 0;
        for (int k = 1; k <= 5; ++k)
            if (hz * static_cast<float>(k) < PARTIAL_LIMIT)
                voice += Sine(phase * k) / static_cast<float>(k);
        const float b = 0.3f * breath.Process(noise.Next(), 1500.0f, 1.0f).band;
        s[i] += env * (voice + b);
    }
    return Finish(std::move(s), 0.75f);
}

// A police siren coming: two tones alternating, in a wash of distance.
std::vector<float> PoliceSiren(int) {
    const float length = 2.5f;
    std::vector<float> s = Silence(length);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        const bool high = static_cast<int>(t / 0.5f) % 2 == 0;
        const float hz = high ? 880.0f : 660.0f;
        phase += hz * DT;
        const float env = std::min({1.0f, t / 0.3f, (length - t) / 0.6f});
        s[i] += env * (Sine(phase) + 0.4f * Sine(2.0 * phase) + 0.2f * Sine(3.0 * phase));
    }
    synth::AddEchoes(s, {0.09f, 0.21f}, {0.35f, 0.2f});
    return Finish(std::move(s), 0.7f);
}

// The end card, won: a rising major chord held and ringing.
std::vector<float> EndVictory(int) {
    std::vector<float> s = Silence(1.6f);
    const float notes[] = {392.0f, 493.9f, 587.3f, 784.0f};  // G major
    for (int k = 0; k < 4; ++k)
        AddNote(s, 0.09f * k, 1.5f - 0.09f * k, notes[k], {1.0f, 0.5f, 0.3f, 0.15f}, 0.25f, 0.004f);
    return Finish(std::move(s), 0.85f);
}

// The end card, lost: a minor chord sinking, its notes entering from the top.
std::vector<float> EndDefeat(int) {
    std::vector<float> s = Silence(1.6f);
    const float notes[] = {587.3f, 466.2f, 392.0f, 293.7f};  // G minor, from the top
    for (int k = 0; k < 4; ++k)
        AddGlide(s, 0.12f * k, notes[k], notes[k] * 0.94f, 0.8f, {1.0f, 0.45f, 0.2f}, 0.03f, 0.7f,
                 0.35f);
    return Finish(std::move(s), 0.85f);
}

// Students talking down the hall: several voices, each a noise formant opened and closed at a
// syllable's pace; played as a loop.
std::vector<float> Murmur() {
    const float length = 6.0f;
    std::vector<float> s = Silence(length);
    for (int voice = 0; voice < 6; ++voice) {
        Noise noise(Seed(0x3E3E000u, voice));
        Svf formant, second;
        const float f1 = noise.Range(450.0f, 750.0f), f2 = noise.Range(1100.0f, 1700.0f);
        const float rate = noise.Range(3.5f, 5.5f), pause = noise.Range(0.0f, 6.0f);
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) * DT;
            const float syllable = std::max(0.0f, Sine(rate * t + 0.17 * voice));
            // Each voice falls quiet for about a second once in the loop.
            const float gap = std::fabs(std::fmod(t - pause + 9.0f, 6.0f) - 3.0f) < 0.5f ? 0 : 1;
            const float n = noise.Next();
            const float v =
                formant.Process(n, f1, 4.0f).band + 0.5f * second.Process(n, f2, 5.0f).band;
            s[i] += gap * syllable * syllable * v;
        }
    }
    // The edges fade out and in briefly, so the loop restarts from silence without a click: a
    // short lull in the talk every few seconds.
    synth::FadeEdges(s, 0.2f);
    synth::Normalize(s, 0.6f);
    return s;
}

using Recipe = std::vector<float> (*)(int);

struct Entry {
    EffectRecipe info;  // name and variant count
    Recipe make;        // the synthesis
};

constexpr std::array ENTRIES = {
    Entry{{"BladeWhoosh", 4}, &BladeWhoosh},
    Entry{{"BladeCritProc", 3}, &BladeCritProc},
    Entry{{"BladeAttack", 5}, &BladeAttack},
    Entry{{"BladeRing", 3}, &BladeRing},
    Entry{{"AnvilHit", 2}, &AnvilHit},
    Entry{{"GhostSpawn", 2}, &GhostSpawn},
    Entry{{"GhostDeath", 2}, &GhostDeath},
    Entry{{"SchoolLoafersProtagonist", 5}, &Footstep},
    Entry{{"BladeImpact", 3}, &BladeImpact},
    Entry{{"EnemyDeath", 4}, &EnemyDeath},
    Entry{{"PlayerHurt", 3}, &PlayerHurt},
    Entry{{"LowHealth", 1}, &LowHealth},
    Entry{{"PlayerDeath", 1}, &PlayerDeath},
    Entry{{"WaveStart", 2}, &WaveStart},
    Entry{{"LevelUp", 1}, &LevelUp},
    Entry{{"ForgeLevelUp", 1}, &ForgeLevelUp},
    Entry{{"ItemRank", 2}, &ItemRank},
    Entry{{"ItemRankGreat", 2}, &ItemRankGreat},
    Entry{{"UiTap", 3}, &UiTap},
    Entry{{"UiConfirm", 1}, &UiConfirm},
    Entry{{"KnifeStab", 3}, &KnifeStab},
    Entry{{"BodyFall", 3}, &BodyFall},
    Entry{{"BodyGrab", 2}, &BodyGrab},
    Entry{{"BodyRelease", 2}, &BodyRelease},
    Entry{{"DoorSlide", 2}, &DoorSlide},
    Entry{{"ClosetDoor", 2}, &ClosetDoor},
    Entry{{"AcidHiss", 2}, &AcidHiss},
    Entry{{"SchoolBell", 1}, &SchoolBell},
    Entry{{"StudentPanic", 4}, &StudentPanic},
    Entry{{"PoliceSiren", 1}, &PoliceSiren},
    Entry{{"EndVictory", 1}, &EndVictory},
    Entry{{"EndDefeat", 1}, &EndDefeat},
};

constexpr std::array<EffectRecipe, ENTRIES.size()> RECIPES = [] {
    std::array<EffectRecipe, ENTRIES.size()> r{};
    for (size_t i = 0; i < ENTRIES.size(); ++i) r[i] = ENTRIES[i].info;
    return r;
}();

}  // namespace

std::span<const EffectRecipe> EffectRecipes() {
    return RECIPES;
}

std::vector<float> SynthesizeHallwayMurmur() {
    return Murmur();
}

std::vector<float> SynthesizeEffect(std::string_view name, int variant) {
    for (const Entry& e : ENTRIES)
        if (name == e.info.name && variant >= 0 && variant < e.info.variants)
            return e.make(variant);
    return {};
}

}  // namespace content

// sound_effects.cpp — one recipe per effect: noise sweeps, pings, thuds, inharmonic rings,
// gliding tones with echoes, soft taps. Depends on audio/sound_effects and audio/synth.
#include "content/audio/sound_effects.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "content/audio/synth.h"

namespace content {

namespace {

using synth::Noise;
using synth::RATE;
using synth::Samples;
using synth::Sine;
using synth::Svf;

constexpr float DT = 1.0f / RATE;

std::vector<float> Finish(std::vector<float> s, float peak) {
    synth::FadeEdges(s, 0.004f);
    synth::Normalize(s, peak);
    return s;
}

// An inharmonic partial: frequency ratio, amplitude and decay time.
struct Partial {
    float ratio, amp, decay;
};

// Sums decaying sine partials over `base` Hz; each has a twin detuned by `beat` (a ratio) so
// metal shimmers.
void AddPartials(std::vector<float>& s, float base, std::initializer_list<Partial> partials,
                 float beat, float attack) {
    for (const Partial& p : partials) {
        const double f1 = base * p.ratio, f2 = f1 * (1.0 + beat);
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) * DT;
            const float env = synth::AttackDecay(t, attack, p.decay);
            s[i] += p.amp * env * 0.5f * (Sine(f1 * t) + Sine(f2 * t));
        }
    }
}

// A filtered noise sweep: the band rises to its peak and falls, loudest in the middle.
std::vector<float> BladeWhoosh(int v) {
    Noise noise(0xB1ADE000u + static_cast<uint32_t>(v));
    const float length = 0.30f + 0.05f * v;
    const float lowHz = 350.0f + 60.0f * v, peakHz = 2300.0f + 400.0f * v, endHz = 700.0f;
    std::vector<float> s(static_cast<size_t>(Samples(length)));
    Svf band, body;
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(s.size());
        const float rise = std::sin(3.14159265f * std::pow(x, 0.75f));
        const float hz = x < 0.45f ? lowHz + (peakHz - lowHz) * (x / 0.45f)
                                   : peakHz + (endHz - peakHz) * ((x - 0.45f) / 0.55f);
        const float n = noise.Next();
        const float swish = band.Process(n, hz, 1.6f).band;
        const float air = body.Process(n, 500.0f, 0.7f).low;
        s[i] = (swish * 1.2f + air * 0.35f) * rise * rise;
    }
    return Finish(std::move(s), 0.85f);
}

// A bright sparkle: quick rising high pings with a glassy overtone, over a hiss of shimmer.
std::vector<float> BladeCritProc(int v) {
    Noise noise(0xC417000u + static_cast<uint32_t>(v));
    static constexpr std::array<std::array<float, 5>, 2> NOTES = {{
        {1568.0f, 1975.5f, 2349.3f, 3136.0f, 3951.1f},  // G6 B6 D7 G7 B7
        {1760.0f, 2217.5f, 2637.0f, 3520.0f, 4434.9f},  // A6 C#7 E7 A7 C#8
    }};
    std::vector<float> s(static_cast<size_t>(Samples(0.65f)));
    const auto& notes = NOTES[static_cast<size_t>(v) % NOTES.size()];
    for (size_t k = 0; k < notes.size(); ++k) {
        const float start = 0.03f * static_cast<float>(k);
        for (size_t i = static_cast<size_t>(Samples(start)); i < s.size(); ++i) {
            const float t = static_cast<float>(i) * DT - start;
            const float env = synth::AttackDecay(t, 0.002f, 0.09f + 0.02f * k);
            s[i] += 0.5f * env * (Sine(notes[k] * t) + 0.35f * Sine(notes[k] * 2.76 * t));
        }
    }
    Svf hiss;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        s[i] += 0.25f * hiss.Process(noise.Next(), 6000.0f, 0.7f).high *
                synth::AttackDecay(t, 0.01f, 0.15f);
    }
    return Finish(std::move(s), 0.8f);
}

// A short thud with a falling pitch, a burst of dull noise and a click at the front.
std::vector<float> BladeAttack(int v) {
    Noise noise(0xA77AC000u + static_cast<uint32_t>(v));
    const float startHz = 150.0f + 20.0f * v, endHz = 48.0f + 6.0f * v;
    std::vector<float> s(static_cast<size_t>(Samples(0.28f)));
    Svf dull;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        const float hz = endHz + (startHz - endHz) * std::exp(-t / 0.035f);
        phase += hz * DT;
        const float thud = Sine(phase) * synth::AttackDecay(t, 0.003f, 0.08f);
        const float burst = dull.Process(noise.Next(), 1400.0f + 300.0f * v, 0.8f).low *
                            synth::AttackDecay(t, 0.001f, 0.045f);
        const float click = t < 0.004f ? noise.Next() * (1.0f - t / 0.004f) : 0.0f;
        s[i] = thud + 0.9f * burst + 0.3f * click;
    }
    return Finish(std::move(s), 0.9f);
}

// A struck blade: inharmonic partials, the high ones dying first, with a slow shimmer.
std::vector<float> BladeRing(int v) {
    std::vector<float> s(static_cast<size_t>(Samples(1.4f)));
    const float base = 1050.0f + 130.0f * v;
    AddPartials(s, base,
                {{1.0f, 1.0f, 0.90f},
                 {2.32f, 0.6f, 0.65f},
                 {4.25f, 0.45f, 0.42f},
                 {6.63f, 0.28f, 0.28f},
                 {9.38f, 0.18f, 0.18f}},
                0.004f + 0.001f * v, 0.0015f);
    return Finish(std::move(s), 0.7f);
}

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

// A loafer on a hard floor: a muffled tap with a little body under it.
std::vector<float> Footstep(int v) {
    Noise noise(0x5C400100u + static_cast<uint32_t>(v));
    std::vector<float> s(static_cast<size_t>(Samples(0.12f)));
    Svf tap;
    const float cutoff = 1000.0f + 250.0f * v, bodyHz = 115.0f + 12.0f * v;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        const float n = tap.Process(noise.Next(), cutoff, 0.9f).low;
        s[i] = n * synth::AttackDecay(t, 0.002f, 0.022f) +
               0.5f * Sine(bodyHz * t) * synth::AttackDecay(t, 0.003f, 0.035f);
    }
    return Finish(std::move(s), 0.6f);
}

// A short cry: a voiced tone that leaps up and falls back, with a throaty buzz and breath; the
// variants differ in pitch, as voices do.
std::vector<float> PanicCry(int v) {
    Noise noise(0xC27000u + static_cast<uint32_t>(v));
    const float base = 430.0f + 70.0f * v, length = 0.55f + 0.05f * v;
    std::vector<float> s(static_cast<size_t>(Samples(length)));
    Svf formant, breath;
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(s.size());
        const float t = static_cast<float>(i) * DT;
        // Up quickly, a wavering hold, then a falling tail.
        const float contour =
            x < 0.15f ? 0.7f + 2.0f * x : (x < 0.6f ? 1.0f : 1.0f - 0.5f * (x - 0.6f));
        const float hz = base * contour * (1.0f + 0.025f * std::sin(2 * 3.14159265f * 7.0f * t));
        phase += hz * DT;
        phase -= std::floor(phase);
        const float buzz = 2.0f * phase - 1.0f;  // a saw: the voice's harmonics
        const float voiced = formant.Process(buzz, 1100.0f + 300.0f * v, 2.2f).band;
        const float air = breath.Process(noise.Next(), 2500.0f, 1.0f).band * 0.25f;
        const float env = synth::AttackDecay(t, 0.03f, length * 0.6f);
        s[i] = (voiced + air) * env;
    }
    return Finish(std::move(s), 0.8f);
}

// A two-tone siren, high and low half a second each, heard from afar (a soft top).
std::vector<float> PoliceSiren(int v) {
    const float high = 960.0f + 20.0f * v, low = 720.0f + 15.0f * v, length = 2.0f;
    std::vector<float> s(static_cast<size_t>(Samples(length)));
    Svf soft;
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * DT;
        const float hz = std::fmod(t, 1.0f) < 0.5f ? high : low;
        phase += hz * DT;
        phase -= std::floor(phase);
        const float square = phase < 0.5f ? 1.0f : -1.0f;
        const float fade = std::fmin(1.0f, std::fmin(t / 0.05f, (length - t) / 0.2f));
        s[i] = soft.Process(square, 2400.0f, 0.8f).low * fade;
    }
    return Finish(std::move(s), 0.7f);
}

using Recipe = std::vector<float> (*)(int);

struct Entry {
    EffectRecipe info;  // name and variant count
    Recipe make;        // the synthesis
};

constexpr std::array<Entry, 10> ENTRIES = {{
    {{"BladeWhoosh", 3}, &BladeWhoosh},
    {{"BladeCritProc", 2}, &BladeCritProc},
    {{"BladeAttack", 3}, &BladeAttack},
    {{"BladeRing", 3}, &BladeRing},
    {{"AnvilHit", 2}, &AnvilHit},
    {{"GhostSpawn", 2}, &GhostSpawn},
    {{"GhostDeath", 2}, &GhostDeath},
    {{"SchoolLoafersProtagonist", 3}, &Footstep},
    {{"PanicCry", 3}, &PanicCry},
    {{"PoliceSiren", 1}, &PoliceSiren},
}};

constexpr std::array<EffectRecipe, ENTRIES.size()> RECIPES = [] {
    std::array<EffectRecipe, ENTRIES.size()> r{};
    for (size_t i = 0; i < ENTRIES.size(); ++i) r[i] = ENTRIES[i].info;
    return r;
}();

}  // namespace

std::span<const EffectRecipe> EffectRecipes() {
    return RECIPES;
}

std::vector<float> SynthesizeEffect(std::string_view name, int variant) {
    for (const Entry& e : ENTRIES)
        if (name == e.info.name && variant >= 0 && variant < e.info.variants)
            return e.make(variant);
    return {};
}

}  // namespace content

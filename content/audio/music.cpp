// music.cpp — the songs, their wavetable voices and the circular render.
// Depends on audio/music and audio/synth.
#include "content/audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/audio/synth.h"

namespace content {

namespace {

using synth::Noise;
using synth::RATE;

constexpr int BEATS_PER_BAR = 4;
constexpr int STEPS_PER_BAR = 8;  // the melody moves on eighth notes
constexpr int PROGRESSION = 8;    // chords in a progression, one per bar

// Three chord tones in semitones from the song's root.
using Chord = std::array<int, 3>;

struct Song {
    const char* name;                       // the clip's name
    int bpm;                                // RATE * 60 divisible by it: whole-sample beats
    int root;                               // MIDI note of the key's root
    std::array<int, 7> scale;               // the melody's scale, semitones from the root
    std::array<Chord, PROGRESSION> chords;  // one per bar, repeated
    int bars;                               // a whole number of progressions
    uint32_t seed;                          // the melody's pattern
};

constexpr std::array<Song, MUSIC_TRACK_COUNT> SONGS = {{
    // A minor, 90 bpm: Am F C G | Am F G Em
    {"Music_Gloam",
     90,
     57,
     {0, 2, 3, 5, 7, 8, 10},
     {{{0, 3, 7},
       {-4, 0, 3},
       {3, 7, 10},
       {-2, 2, 5},
       {0, 3, 7},
       {-4, 0, 3},
       {-2, 2, 5},
       {-5, -2, 2}}},
     24,
     0x61A0A1u},
    // D dorian, 105 bpm: Dm G Dm C | Bb F C Dm
    {"Music_Forge",
     105,
     50,
     {0, 2, 3, 5, 7, 9, 10},
     {{{0, 3, 7},
       {5, 9, 12},
       {0, 3, 7},
       {-2, 2, 5},
       {-4, 0, 3},
       {3, 7, 10},
       {-2, 2, 5},
       {0, 3, 7}}},
     24,
     0xF0A6E5u},
}};

double MidiHz(int note) {
    return 440.0 * std::exp2((note - 69) / 12.0);
}

// One cycle of a waveform from its harmonic amplitudes, read with linear interpolation.
class Wavetable {
public:
    static constexpr int SIZE = 2048;
    explicit Wavetable(std::initializer_list<float> harmonics) {
        for (int i = 0; i <= SIZE; ++i) {
            float v = 0;
            int n = 1;
            for (float a : harmonics) v += a * synth::Sine(static_cast<double>(n++) * i / SIZE);
            t_[static_cast<size_t>(i)] = v;
        }
    }
    float At(double phase) const {
        const double p = (phase - std::floor(phase)) * SIZE;
        const int i = static_cast<int>(p);
        const float f = static_cast<float>(p - i);
        return t_[static_cast<size_t>(i)] +
               (t_[static_cast<size_t>(i) + 1] - t_[static_cast<size_t>(i)]) * f;
    }

private:
    std::array<float, SIZE + 1> t_{};
};

const Wavetable& PadWave() {
    static const Wavetable w{1.0f, 0.33f, 0.16f, 0.09f, 0.05f, 0.03f};
    return w;
}
const Wavetable& BassWave() {
    static const Wavetable w{1.0f, 0.28f, 0.1f};
    return w;
}
const Wavetable& PluckBright() {
    static const Wavetable w{1.0f, 0.55f, 0.4f, 0.28f, 0.2f, 0.14f, 0.1f};
    return w;
}
const Wavetable& PluckSoft() {
    static const Wavetable w{1.0f, 0.15f, 0.04f};
    return w;
}

// A stereo buffer written modulo its length.
struct Ring {
    std::vector<float> left, right;
    int64_t n;
    explicit Ring(int64_t frames)
        : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames)), n(frames) {}
    void Add(int64_t i, float l, float r) {
        const size_t k = static_cast<size_t>(((i % n) + n) % n);
        left[k] += l;
        right[k] += r;
    }
};

// One note of a voice: from `start` for `length` samples, then a release of `release` samples.
struct Note {
    int64_t start;
    int64_t length;
    int64_t release;
    double hz;
};

// Attack, sustain and release shape, 0..1.
float Gate(int64_t i, const Note& n, int64_t attack) {
    float g = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
    if (i >= n.length) g *= std::exp(-5.0f * static_cast<float>(i - n.length) / n.release);
    return g;
}

void RenderPad(Ring& out, const Song& song, int64_t barLen) {
    const int64_t attack = synth::Samples(0.45f), release = synth::Samples(0.7f);
    const int64_t lead = synth::Samples(0.12f);  // each chord swells in just before its bar
    for (int bar = 0; bar < song.bars; ++bar) {
        const Chord& c = song.chords[static_cast<size_t>(bar % PROGRESSION)];
        for (int tone : c) {
            const Note n{bar * barLen - lead, barLen, release, MidiHz(song.root + tone)};
            const double hzL = n.hz * 0.9975, hzR = n.hz * 1.0025;  // slight detune: width
            for (int64_t i = 0; i < n.length + n.release; ++i) {
                const double t = static_cast<double>(i) / RATE;
                const float breathe = 0.85f + 0.15f * synth::Sine(0.25 * t + 0.1 * tone);
                const float g = 0.16f * Gate(i, n, attack) * breathe;
                out.Add(n.start + i, g * PadWave().At(hzL * t), g * PadWave().At(hzR * t));
            }
        }
    }
}

void RenderBass(Ring& out, const Song& song, int64_t beatLen) {
    const int64_t attack = synth::Samples(0.006f), release = synth::Samples(0.08f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const Chord& c = song.chords[static_cast<size_t>(bar % PROGRESSION)];
        int note = song.root - 24 + c[0];
        while (note < song.root - 26) note += 12;  // keep the line in one octave
        const int64_t barStart = bar * BEATS_PER_BAR * beatLen;
        // Roots on beats 1 and 3, a fifth on the "and" of 4 leading into the next bar.
        const std::array<Note, 3> notes = {{
            {barStart, beatLen * 3 / 2, release, MidiHz(note)},
            {barStart + 2 * beatLen, beatLen * 3 / 2, release, MidiHz(note)},
            {barStart + 7 * beatLen / 2, beatLen / 2, release, MidiHz(note + 7)},
        }};
        for (const Note& n : notes)
            for (int64_t i = 0; i < n.length + n.release; ++i) {
                const double t = static_cast<double>(i) / RATE;
                const float decay = 0.55f + 0.45f * std::exp(-static_cast<float>(t) / 0.25f);
                const float v = 0.3f * Gate(i, n, attack) * decay * BassWave().At(n.hz * t);
                out.Add(n.start + i, v, v);
            }
    }
}

// Scale degree -> MIDI note, degrees counted from the root an octave above the pad.
int DegreeNote(const Song& song, int degree) {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - octave * 7;
    return song.root + 12 + 12 * octave + song.scale[static_cast<size_t>(d)];
}

// Whether a note is one of the chord's tones (in any octave).
bool InChord(const Chord& c, int note, int root) {
    for (int tone : c)
        if (((note - root - tone) % 12 + 12) % 12 == 0) return true;
    return false;
}

// The melody: a four-bar rhythm and contour drawn once from the seed, replayed over every four
// bars with the pitches bent to each bar's chord; the first pass is sparser than the others.
std::vector<Note> ComposeMelody(const Song& song, int64_t stepLen) {
    Noise noise(song.seed);
    std::array<std::array<bool, STEPS_PER_BAR>, 4> onset{};
    std::array<std::array<int, STEPS_PER_BAR>, 4> move{};
    for (auto& bar : onset)
        for (size_t s = 0; s < bar.size(); ++s) bar[s] = noise.Next() < (s % 2 == 0 ? 0.5f : -0.3f);
    for (auto& bar : move)
        for (int& m : bar) m = noise.Below(5) - 2;

    std::vector<Note> notes;
    int degree = 4;  // start on the fifth
    const int64_t release = synth::Samples(0.25f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const Chord& c = song.chords[static_cast<size_t>(bar % PROGRESSION)];
        const bool firstPass = bar < PROGRESSION;
        const size_t phrase = static_cast<size_t>(bar % 4);
        for (int s = 0; s < STEPS_PER_BAR; ++s) {
            if (!onset[phrase][static_cast<size_t>(s)] || (firstPass && s % 2 == 1)) continue;
            degree = std::clamp(degree + move[phrase][static_cast<size_t>(s)], 0, 9);
            // Strong steps land on a chord tone: the nearest degree that is one.
            if (s % 2 == 0)
                for (int k = 0; k < 4 && !InChord(c, DegreeNote(song, degree), song.root); ++k)
                    degree += (k % 2 == 0) ? k + 1 : -(k + 1);
            degree = std::clamp(degree, 0, 9);
            int len = 1;
            while (s + len < STEPS_PER_BAR && !onset[phrase][static_cast<size_t>(s + len)]) ++len;
            const int64_t start = (static_cast<int64_t>(bar) * STEPS_PER_BAR + s) * stepLen;
            notes.push_back({start, len * stepLen, release, MidiHz(DegreeNote(song, degree))});
        }
    }
    return notes;
}

void RenderMelody(Ring& out, const Song& song, int64_t stepLen) {
    Ring dry(out.n);
    const int64_t attack = synth::Samples(0.003f);
    for (const Note& n : ComposeMelody(song, stepLen))
        for (int64_t i = 0; i < n.length + n.release; ++i) {
            const double t = static_cast<double>(i) / RATE;
            const float ft = static_cast<float>(t);
            const float bright = std::exp(-ft / 0.07f);
            const float v = 0.2f * Gate(i, n, attack) * std::exp(-ft / 0.6f) *
                            (PluckSoft().At(n.hz * t) + bright * PluckBright().At(n.hz * t));
            dry.Add(n.start + i, 0.85f * v, v);
        }
    // Two echoes, the first across to the other side: a little room around the pluck.
    const int64_t e1 = 3 * stepLen, e2 = 6 * stepLen;
    for (int64_t i = 0; i < out.n; ++i) {
        const size_t k = static_cast<size_t>(i);
        const float l = dry.left[k], r = dry.right[k];
        out.Add(i, l, r);
        out.Add(i + e1, 0.3f * r, 0.3f * l);
        out.Add(i + e2, 0.14f * l, 0.14f * r);
    }
}

std::vector<int16_t> ToStereo16(const Ring& mix, float peak) {
    float m = 0;
    for (int64_t i = 0; i < mix.n; ++i)
        m = std::max({m, std::fabs(mix.left[static_cast<size_t>(i)]),
                      std::fabs(mix.right[static_cast<size_t>(i)])});
    const float k = m > 0 ? peak / m : 0.0f;
    std::vector<int16_t> out(static_cast<size_t>(mix.n) * 2);
    for (int64_t i = 0; i < mix.n; ++i) {
        const size_t j = static_cast<size_t>(i);
        out[2 * j] = static_cast<int16_t>(std::lround(mix.left[j] * k * 32767.0f));
        out[2 * j + 1] = static_cast<int16_t>(std::lround(mix.right[j] * k * 32767.0f));
    }
    return out;
}

}  // namespace

std::unique_ptr<eng::AudioClip> SynthesizeMusicTrack(int index) {
    if (index < 0 || index >= MUSIC_TRACK_COUNT) return nullptr;
    const Song& song = SONGS[static_cast<size_t>(index)];
    const int64_t beatLen = static_cast<int64_t>(RATE) * 60 / song.bpm;
    const int64_t barLen = beatLen * BEATS_PER_BAR;
    Ring mix(barLen * song.bars);
    RenderPad(mix, song, barLen);
    RenderBass(mix, song, beatLen);
    RenderMelody(mix, song, barLen / STEPS_PER_BAR);
    return eng::AudioClip::Create(song.name, 2, RATE, ToStereo16(mix, 0.8f));
}

}  // namespace content

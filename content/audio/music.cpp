// music.cpp — the songs, their wavetable voices and the circular render.
#include "content/audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/audio/synth.h"              // Required for: Noise, RATE, Samples
#include "engine/jobs/job_system.h"           // Required for: JobHandle, JobSystem
#include "game/presentation/sound_manager.h"  // Required for: MusicMood, SoundManager

namespace content {

namespace {

using synth::Noise;
using synth::RATE;

constexpr int BEATS_PER_BAR = 4;
constexpr int STEPS_PER_BAR = 8;  // the melody moves on eighth notes
constexpr int PROGRESSION = 8;    // chords in a progression, one per bar

// Three chord tones in semitones from the song's root.
using Chord = std::array<int, 3>;

// Layers a song can carry beside its pad, bass and melody, faded by the game's music mood.
enum Layer : uint8_t {
    DRUMS = 1,    // kick, snare and hats: the arena's waves
    BOSS = 2,     // a driving low ostinato and toms: a boss in the arena
    TENSION = 4,  // a pulsing low cluster and a ticking: the school after a panic
};

struct Song {
    const char* name;                       // the clip's name
    int bpm;                                // RATE * 60 divisible by it: whole-sample beats
    int root;                               // MIDI note of the key's root
    std::array<int, 7> scale;               // the melody's scale, semitones from the root
    std::array<Chord, PROGRESSION> chords;  // one per bar, repeated
    int bars;                               // a whole number of progressions
    uint32_t seed;                          // the melody's patterns
    uint8_t layers;                         // which of Layer it carries
};

// The menu's theme, the arena's two tracks (one tempo, one key: they cross-fade on the beat) and
// the school's theme.
constexpr std::array<Song, MUSIC_TRACK_COUNT> SONGS = {{
    // C major, 90 bpm: C G Am F | C G F G
    {"Music_Menu",
     90,
     60,
     {0, 2, 4, 5, 7, 9, 11},
     {{{0, 4, 7},
       {-5, -1, 2},
       {-3, 0, 4},
       {-7, -3, 0},
       {0, 4, 7},
       {-5, -1, 2},
       {-7, -3, 0},
       {-5, -1, 2}}},
     24,
     0x3E7A11u,
     0},
    // A minor, 120 bpm: Am F C G | Am F G E
    {"Music_Gloam",
     120,
     57,
     {0, 2, 3, 5, 7, 8, 10},
     {{{0, 3, 7},
       {-4, 0, 3},
       {3, 7, 10},
       {-2, 2, 5},
       {0, 3, 7},
       {-4, 0, 3},
       {-2, 2, 5},
       {-5, -1, 2}}},
     24,
     0x61A0A1u,
     DRUMS | BOSS},
    // A dorian, 120 bpm: Am D Am G | F C G Am
    {"Music_Forge",
     120,
     57,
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
     0xF0A6E5u,
     DRUMS | BOSS},
    // G major, 98 bpm: G Em C D | G Em Am D
    {"Music_School",
     98,
     55,
     {0, 2, 4, 5, 7, 9, 11},
     {{{0, 4, 7},
       {-3, 0, 4},
       {-7, -3, 0},
       {-5, -1, 2},
       {0, 4, 7},
       {-3, 0, 4},
       {-10, -7, -3},
       {-5, -1, 2}}},
     24,
     0x5C4001u,
     TENSION},
}};

constexpr std::array<int, 1> MENU_PLAYLIST = {0};
constexpr std::array<int, 2> ARENA_PLAYLIST = {1, 2};
constexpr std::array<int, 1> SCHOOL_PLAYLIST = {3};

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
        const int i = std::min(static_cast<int>(p), SIZE - 1);  // a fraction that rounded to 1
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

// One note of a voice: from `start` for `length` samples, then a release of `release` samples.
struct Note {
    int64_t start;
    int64_t length;
    int64_t release;
    double hz;
    int tone;            // the pad's chord tone (its breathing phase), a drum's Hit; else 0
    float velocity = 1;  // a drum's or a layer note's loudness
};

// The drum and layer sounds.
enum Hit : int { KICK, SNARE, HAT, TOM, PULSE, TICK, OSTINATO, SHIMMER };

// White noise in [-1, 1] as a pure function of an index: a drum sounds the same however the
// loop is cut into blocks.
float HashNoise(uint32_t n) {
    n ^= n >> 16;
    n *= 0x7FEB352Du;
    n ^= n >> 15;
    n *= 0x846CA68Bu;
    n ^= n >> 16;
    return static_cast<float>(n >> 8) * (2.0f / 16777215.0f) - 1.0f;
}

// Attack, sustain and release shape, 0..1.
float Gate(int64_t i, const Note& n, int64_t attack) {
    float g = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
    if (i >= n.length) g *= std::exp(-5.0f * static_cast<float>(i - n.length) / n.release);
    return g;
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

// A four-bar phrase of the melody: where notes start and how the line moves at each step.
struct Phrase {
    std::array<std::array<bool, STEPS_PER_BAR>, 4> onset{};
    std::array<std::array<int, STEPS_PER_BAR>, 4> move{};
};

Phrase DrawPhrase(Noise& noise) {
    Phrase p;
    for (auto& bar : p.onset)
        for (size_t s = 0; s < bar.size(); ++s) bar[s] = noise.Next() < (s % 2 == 0 ? 0.5f : -0.3f);
    for (auto& bar : p.move)
        for (int& m : bar) m = noise.Below(5) - 2;
    return p;
}

// The same phrase with a few steps changed: an answer rather than a repeat.
Phrase Vary(Phrase p, Noise& noise) {
    for (size_t b = 0; b < p.onset.size(); ++b)
        for (size_t s = 0; s < STEPS_PER_BAR; ++s) {
            if (noise.Next() > 0.6f) p.onset[b][s] = !p.onset[b][s];
            if (noise.Next() > 0.5f) p.move[b][s] = noise.Below(5) - 2;
        }
    return p;
}

// The melody: two four-bar phrases drawn from the seed, laid out A B A' C B' A'' over the song
// (each later use varied), with the pitches bent to each bar's chord; the first phrase is
// sparser than the others.
std::vector<Note> ComposeMelody(const Song& song, int64_t stepLen) {
    Noise noise(song.seed);
    const Phrase a = DrawPhrase(noise), b = DrawPhrase(noise), c = DrawPhrase(noise);
    const std::array<Phrase, 6> form = {a, b, Vary(a, noise), c, Vary(b, noise), Vary(a, noise)};

    std::vector<Note> notes;
    int degree = 4;  // start on the fifth
    const int64_t release = synth::Samples(0.25f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const Chord& ch = song.chords[static_cast<size_t>(bar % PROGRESSION)];
        const bool firstPass = bar < 4;
        const Phrase& ph = form[static_cast<size_t>(bar / 4) % form.size()];
        const size_t inBar = static_cast<size_t>(bar % 4);
        for (int s = 0; s < STEPS_PER_BAR; ++s) {
            if (!ph.onset[inBar][static_cast<size_t>(s)] || (firstPass && s % 2 == 1)) continue;
            degree = std::clamp(degree + ph.move[inBar][static_cast<size_t>(s)], 0, 9);
            // Strong steps land on a chord tone: the nearest degree that is one.
            if (s % 2 == 0)
                for (int k = 0; k < 4 && !InChord(ch, DegreeNote(song, degree), song.root); ++k)
                    degree += (k % 2 == 0) ? k + 1 : -(k + 1);
            degree = std::clamp(degree, 0, 9);
            int len = 1;
            while (s + len < STEPS_PER_BAR && !ph.onset[inBar][static_cast<size_t>(s + len)]) ++len;
            const int64_t start = (static_cast<int64_t>(bar) * STEPS_PER_BAR + s) * stepLen;
            notes.push_back({start, len * stepLen, release, MidiHz(DegreeNote(song, degree)), 0});
        }
    }
    return notes;
}

std::vector<Note> PadNotes(const Song& song, int64_t barLen) {
    const int64_t release = synth::Samples(0.7f);
    const int64_t lead = synth::Samples(0.12f);  // each chord swells in just before its bar
    std::vector<Note> notes;
    for (int bar = 0; bar < song.bars; ++bar)
        for (int tone : song.chords[static_cast<size_t>(bar % PROGRESSION)])
            notes.push_back({bar * barLen - lead, barLen, release, MidiHz(song.root + tone), tone});
    return notes;
}

// The arena's percussion: kick on 1 and 3 (and the "and" of 3 every other bar), snare on 2 and
// 4, hats on the eighths, a snare fill closing every eighth bar.
std::vector<Note> DrumNotes(const Song& song, int64_t beatLen) {
    std::vector<Note> notes;
    const int64_t eighth = beatLen / 2, hit = synth::Samples(0.3f);
    for (int bar = 0; bar < song.bars; ++bar) {
        const int64_t at = bar * BEATS_PER_BAR * beatLen;
        const bool fill = bar % 8 == 7;
        for (int e = 0; e < 8; ++e) {
            const int64_t t = at + e * eighth;
            const float accent = e % 2 == 0 ? 1.0f : 0.6f;
            notes.push_back({t, hit / 4, 0, 0, HAT, 0.5f * accent});
            if (e == 0 || e == 4 || (e == 5 && bar % 2 == 1)) notes.push_back({t, hit, 0, 0, KICK});
            if (e == 2 || e == 6) notes.push_back({t, hit, 0, 0, SNARE});
            if (fill && e >= 5) notes.push_back({t + eighth / 2, hit, 0, 0, SNARE, 0.55f});
        }
    }
    return notes;
}

// The boss's layer: the chord's root an octave down, driven on every eighth, and toms on the
// beats with a roll into every fourth bar.
std::vector<Note> BossNotes(const Song& song, int64_t beatLen) {
    std::vector<Note> notes;
    const int64_t eighth = beatLen / 2;
    for (int bar = 0; bar < song.bars; ++bar) {
        const Chord& c = song.chords[static_cast<size_t>(bar % PROGRESSION)];
        int note = song.root - 12 + c[0];
        while (note < song.root - 14) note += 12;
        const int64_t at = bar * BEATS_PER_BAR * beatLen;
        for (int e = 0; e < 8; ++e)
            notes.push_back({at + e * eighth, eighth, synth::Samples(0.03f), MidiHz(note), OSTINATO,
                             e % 2 == 0 ? 1.0f : 0.7f});
        for (int b = 0; b < BEATS_PER_BAR; ++b)
            notes.push_back(
                {at + b * beatLen, synth::Samples(0.4f), 0, 0, TOM, b == 0 ? 1.0f : 0.7f});
        if (bar % 4 == 3)
            for (int e = 5; e < 8; ++e)
                notes.push_back(
                    {at + e * eighth + eighth / 2, synth::Samples(0.3f), 0, 0, TOM, 0.6f});
    }
    return notes;
}

// The school's tense layer: a low pulse of the root against the semitone above it on every
// eighth, a clock's tick on the beats and a thin trembling high note held over two bars.
std::vector<Note> TensionNotes(const Song& song, int64_t beatLen) {
    std::vector<Note> notes;
    const int64_t eighth = beatLen / 2, barLen = BEATS_PER_BAR * beatLen;
    for (int bar = 0; bar < song.bars; ++bar) {
        const int64_t at = bar * barLen;
        for (int e = 0; e < 8; ++e) {
            const float v = e % 2 == 0 ? 1.0f : 0.65f;
            notes.push_back(
                {at + e * eighth, eighth, synth::Samples(0.02f), MidiHz(song.root - 12), PULSE, v});
            notes.push_back({at + e * eighth, eighth, synth::Samples(0.02f), MidiHz(song.root - 11),
                             PULSE, 0.6f * v});
        }
        for (int b = 0; b < BEATS_PER_BAR; ++b)
            notes.push_back(
                {at + b * beatLen, synth::Samples(0.05f), 0, 0, TICK, b == 0 ? 1.0f : 0.6f});
        if (bar % 2 == 0)
            notes.push_back(
                {at, 2 * barLen, synth::Samples(0.4f), MidiHz(song.root + 25), SHIMMER});
    }
    return notes;
}

std::vector<Note> BassNotes(const Song& song, int64_t beatLen) {
    const int64_t release = synth::Samples(0.08f);
    std::vector<Note> notes;
    for (int bar = 0; bar < song.bars; ++bar) {
        const Chord& c = song.chords[static_cast<size_t>(bar % PROGRESSION)];
        int note = song.root - 24 + c[0];
        while (note < song.root - 26) note += 12;  // keep the line in one octave
        const int64_t barStart = bar * BEATS_PER_BAR * beatLen;
        // Roots on beats 1 and 3, a fifth on the "and" of 4 leading into the next bar.
        notes.push_back({barStart, beatLen * 3 / 2, release, MidiHz(note), 0});
        notes.push_back({barStart + 2 * beatLen, beatLen * 3 / 2, release, MidiHz(note), 0});
        notes.push_back({barStart + 7 * beatLen / 2, beatLen / 2, release, MidiHz(note + 7), 0});
    }
    return notes;
}

// Working buffers for one block: the mix and the dry melody at the three moments it is heard.
struct Scratch {
    static constexpr int BLOCK = 2048;  // frames rendered at a time
    float left[BLOCK], right[BLOCK];
    float dryLeft[3][BLOCK], dryRight[3][BLOCK];
};

// Renders a song's loop block by block. Every note is heard modulo the loop's length, so what
// rings past the end sounds at the start and the last frame leads straight into the first. The
// notes of each voice are added in one fixed order and the echoes in the order of one pass over
// the loop, so any block comes out the same however the loop is cut into blocks. The level is
// set once from the loudest frame of the whole loop, found block by block (on the job workers
// where there are some) without keeping the loop.
class MusicStream final : public eng::AudioStream {
public:
    explicit MusicStream(const Song& song) {
        const int64_t beatLen = static_cast<int64_t>(RATE) * 60 / song.bpm;
        const int64_t barLen = beatLen * BEATS_PER_BAR;
        length_ = barLen * song.bars;
        barLen_ = barLen;
        stepLen_ = barLen / STEPS_PER_BAR;
        pad_ = PadNotes(song, barLen);
        bass_ = BassNotes(song, beatLen);
        melody_ = ComposeMelody(song, stepLen_);
        if (song.layers & DRUMS) drums_ = DrumNotes(song, beatLen);
        if (song.layers & BOSS) boss_ = BossNotes(song, beatLen);
        if (song.layers & TENSION) tension_ = TensionNotes(song, beatLen);
        blockPeaks_.resize(static_cast<size_t>(BlockCount()));
        scratch_ = std::make_unique<Scratch>();
    }
    ~MusicStream() override { peakJob_.Complete(); }

    int64_t frames() const { return length_; }

    void Prepare() override {
        if (peakScheduled_) return;
        peakScheduled_ = true;
        peakJob_ = eng::JobSystem::ScheduleParallelFor(PeakJob{this, blockPeaks_.data()},
                                                       BlockCount(), PEAK_BATCH);
    }

    // Where jobs run beside the game the whole search is scheduled and checked on; where they
    // run inline (the web) a few blocks are searched per call, so no frame waits for all of it.
    bool PrepareStep() override {
        if (level_ >= 0) return true;
        if (!eng::JobSystem::IsInline() || peakScheduled_) {
            Prepare();
            if (!peakJob_.IsCompleted()) return false;
        } else {
            const int last = std::min(BlockCount(), nextPeakBlock_ + STEP_BLOCKS);
            for (; nextPeakBlock_ < last; ++nextPeakBlock_)
                PeakJob{this, blockPeaks_.data()}.Execute(nextPeakBlock_);
            if (nextPeakBlock_ < BlockCount()) return false;
        }
        Level();
        return true;
    }

    void Render(int64_t first, int count, int16_t* out) override {
        const float k = Level();
        while (count > 0) {
            const int n = std::min(count, Scratch::BLOCK);
            EaseLayers(n);
            MixBlock(first, n, *scratch_, layers_);
            for (int i = 0; i < n; ++i) {
                out[2 * i] = static_cast<int16_t>(std::lround(scratch_->left[i] * k * 32767.0f));
                out[2 * i + 1] =
                    static_cast<int16_t>(std::lround(scratch_->right[i] * k * 32767.0f));
            }
            first += n;
            count -= n;
            out += 2 * n;
        }
    }

private:
    static constexpr float PEAK = 0.8f;  // the loudest frame's level
    static constexpr int PEAK_BATCH = 4;
    static constexpr int STEP_BLOCKS = 6;  // blocks one inline PrepareStep searches

    static constexpr float LAYER_EASE = 1.5f;  // seconds for a layer to fade fully in or out

    // Each layer's gain now: drive, boss, tension.
    struct LayerGains {
        float drive = 0, boss = 0, tension = 0;
        float melodyDip = 1;  // 0: the melody stays at full under the tense layer (the peak)
    };

    // Moves the layers' gains toward the game's music mood by `frames` worth of easing.
    void EaseLayers(int frames) {
        const game::MusicMood& mood = game::SoundManager::musicMood;
        const float step = static_cast<float>(frames) / RATE / LAYER_EASE;
        auto ease = [step](float& g, float target) {
            target = std::clamp(target, 0.0f, 1.0f);
            g = g < target ? std::min(target, g + step) : std::max(target, g - step);
        };
        ease(layers_.drive, mood.drive);
        ease(layers_.boss, mood.boss);
        ease(layers_.tension, mood.tension);
    }

    // The loudest sample of one block, for every block of the loop, with every layer in full.
    struct PeakJob {
        const MusicStream* stream;
        float* peaks;
        void Execute(int b) const {
            Scratch s;
            const int64_t first = static_cast<int64_t>(b) * Scratch::BLOCK;
            const int n =
                static_cast<int>(std::min<int64_t>(Scratch::BLOCK, stream->length_ - first));
            stream->MixBlock(first, n, s, LayerGains{1, 1, 1, 0});
            float m = 0;
            for (int i = 0; i < n; ++i)
                m = std::max({m, std::fabs(s.left[i]), std::fabs(s.right[i])});
            peaks[b] = m;
        }
    };

    int BlockCount() const {
        return static_cast<int>((length_ + Scratch::BLOCK - 1) / Scratch::BLOCK);
    }

    float Level() {
        if (level_ >= 0) return level_;
        if (nextPeakBlock_ > 0 && !peakScheduled_) {  // finishes what the steps began
            for (; nextPeakBlock_ < BlockCount(); ++nextPeakBlock_)
                PeakJob{this, blockPeaks_.data()}.Execute(nextPeakBlock_);
        } else {
            Prepare();
            peakJob_.Complete();
        }
        float m = 0;
        for (float p : blockPeaks_) m = std::max(m, p);
        level_ = m > 0 ? PEAK / m : 0.0f;
        return level_;
    }

    int64_t Wrap(int64_t i) const { return ((i % length_) + length_) % length_; }

    // Calls fn(position in the window, sample index in the note) for every sample of `note`
    // (held and released) that sounds in the `n` frames from `windowStart`, modulo the loop.
    template <typename Fn>
    void Overlap(const Note& note, int64_t windowStart, int n, Fn&& fn) const {
        const int64_t s = Wrap(note.start - windowStart);
        const int64_t len = note.length + note.release;
        for (int64_t pos = s; pos < std::min<int64_t>(n, s + len); ++pos)
            fn(static_cast<int>(pos), pos - s);
        for (int64_t pos = 0; pos < std::min<int64_t>(n, s + len - length_); ++pos)
            fn(static_cast<int>(pos), pos + length_ - s);
    }

    void AddPad(int64_t windowStart, int n, float* left, float* right) const {
        const int64_t attack = synth::Samples(0.45f);
        for (const Note& note : pad_) {
            const double hzL = note.hz * 0.9975, hzR = note.hz * 1.0025;  // slight detune: width
            Overlap(note, windowStart, n, [&](int pos, int64_t i) {
                const double t = static_cast<double>(i) / RATE;
                const float breathe = 0.85f + 0.15f * synth::Sine(0.25 * t + 0.1 * note.tone);
                const float g = 0.16f * Gate(i, note, attack) * breathe;
                left[pos] += g * PadWave().At(hzL * t);
                right[pos] += g * PadWave().At(hzR * t);
            });
        }
    }

    void AddBass(int64_t windowStart, int n, float* left, float* right) const {
        const int64_t attack = synth::Samples(0.006f);
        for (const Note& note : bass_)
            Overlap(note, windowStart, n, [&](int pos, int64_t i) {
                const double t = static_cast<double>(i) / RATE;
                const float decay = 0.55f + 0.45f * std::exp(-static_cast<float>(t) / 0.25f);
                const float v = 0.3f * Gate(i, note, attack) * decay * BassWave().At(note.hz * t);
                left[pos] += v;
                right[pos] += v;
            });
    }

    // One drum or layer note's sample `i` (counted from its start).
    static float LayerSample(const Note& note, int64_t i) {
        const float t = static_cast<float>(i) / RATE;
        const uint32_t seed = static_cast<uint32_t>(note.start) * 2654435761u;
        const float n = HashNoise(seed + static_cast<uint32_t>(i));
        const float bright = n - HashNoise(seed + static_cast<uint32_t>(i) - 1u);  // high-passed
        switch (note.tone) {
            case KICK: {
                // 140 Hz falling to 50 Hz, with its second harmonic so a small speaker has it.
                const double phase = 50.0 * t + 90.0 * 0.03 * (1.0 - std::exp(-t / 0.03f));
                return std::exp(-t / 0.16f) *
                           (synth::Sine(phase) + 0.35f * synth::Sine(2 * phase)) +
                       0.25f * bright * std::exp(-t / 0.002f);
            }
            case SNARE:
                return 0.45f * synth::Sine(190.0 * t) * std::exp(-t / 0.05f) +
                       0.5f * (n + 0.5f * bright) * std::exp(-t / 0.08f);
            case HAT:
                return 0.35f * bright * std::exp(-t / 0.02f);
            case TOM: {
                const double phase = 80.0 * t + 40.0 * 0.05 * (1.0 - std::exp(-t / 0.05f));
                return std::exp(-t / 0.22f) * (synth::Sine(phase) + 0.5f * synth::Sine(2 * phase)) +
                       0.2f * n * std::exp(-t / 0.02f);
            }
            case TICK:
                return 0.3f * bright * std::exp(-t / 0.004f) +
                       0.15f * synth::Sine(2400.0 * t) * std::exp(-t / 0.01f);
            case OSTINATO:
            case PULSE: {
                const float decay = note.tone == PULSE ? 0.09f : 0.14f;
                const float gate = i < note.length
                                       ? 1.0f
                                       : std::exp(-5.0f * static_cast<float>(i - note.length) /
                                                  static_cast<float>(note.release));
                return gate * std::exp(-t / decay) * PluckBright().At(note.hz * t);
            }
            case SHIMMER: {
                const float swell = std::min(1.0f, t / 0.8f);
                const float gate = i < note.length
                                       ? 1.0f
                                       : std::exp(-5.0f * static_cast<float>(i - note.length) /
                                                  static_cast<float>(note.release));
                return 0.25f * swell * gate * (0.6f + 0.4f * synth::Sine(6.0 * t)) *
                       PluckSoft().At(note.hz * t);
            }
            default:
                return 0.0f;
        }
    }

    // Adds a layer's notes at `gain`, each panned a little by its kind.
    void AddLayer(const std::vector<Note>& notes, float gain, int64_t windowStart, int n,
                  float* left, float* right) const {
        if (gain <= 0) return;
        for (const Note& note : notes) {
            const float pan = note.tone == HAT ? 0.25f : (note.tone == TOM ? -0.2f : 0.0f);
            const float g = gain * note.velocity;
            Overlap(note, windowStart, n, [&](int pos, int64_t i) {
                const float v = g * LayerSample(note, i);
                left[pos] += v * (1.0f - pan);
                right[pos] += v * (1.0f + pan);
            });
        }
    }

    void DryMelody(int64_t windowStart, int n, float* left, float* right) const {
        std::fill(left, left + n, 0.0f);
        std::fill(right, right + n, 0.0f);
        const int64_t attack = synth::Samples(0.003f);
        for (const Note& note : melody_)
            Overlap(note, windowStart, n, [&](int pos, int64_t i) {
                const double t = static_cast<double>(i) / RATE;
                const float ft = static_cast<float>(t);
                const float bright = std::exp(-ft / 0.07f);
                const float v =
                    0.2f * Gate(i, note, attack) * std::exp(-ft / 0.6f) *
                    (PluckSoft().At(note.hz * t) + bright * PluckBright().At(note.hz * t));
                left[pos] += 0.85f * v;
                right[pos] += v;
            });
    }

    // The mix of frames first..first+n-1 (inside the loop) into s.left and s.right, with the
    // layers at `layers`.
    void MixBlock(int64_t first, int n, Scratch& s, const LayerGains& layers) const {
        std::fill(s.left, s.left + n, 0.0f);
        std::fill(s.right, s.right + n, 0.0f);
        AddPad(first, n, s.left, s.right);
        AddBass(first, n, s.left, s.right);
        AddLayer(drums_, 0.32f * layers.drive, first, n, s.left, s.right);
        AddLayer(boss_, 0.22f * layers.boss, first, n, s.left, s.right);
        AddLayer(tension_, 0.2f * layers.tension, first, n, s.left, s.right);
        // Tense, the melody steps back behind the pulse.
        AddMelody(first, n, s,
                  tension_.empty() ? 1.0f : 1.0f - 0.4f * layers.tension * layers.melodyDip);
        for (int pos = 0; pos < n; ++pos) {
            const float g = FadeCompensation(first + pos);
            s.left[pos] *= g;
            s.right[pos] *= g;
        }
    }

    // The playlist cross-fades linearly over the last bar of one track and the first of the
    // next; two unrelated mixes at 1 - t and t lose up to 3 dB in the middle. The first and last
    // bars are raised by the inverse, so the sum keeps its power through the change.
    float FadeCompensation(int64_t frame) const {
        float t;
        if (frame < barLen_)
            t = static_cast<float>(frame) / static_cast<float>(barLen_);
        else if (frame >= length_ - barLen_)
            t = static_cast<float>(frame - (length_ - barLen_)) / static_cast<float>(barLen_);
        else
            return 1.0f;
        return 1.0f / std::sqrt((1.0f - t) * (1.0f - t) + t * t);
    }

    // The plucked melody and its two echoes (the first across to the other side: a little
    // room), at `gain`.
    void AddMelody(int64_t first, int n, Scratch& s, float gain) const {
        const int64_t e1 = 3 * stepLen_, e2 = 6 * stepLen_;
        DryMelody(first, n, s.dryLeft[0], s.dryRight[0]);
        DryMelody(first - e1, n, s.dryLeft[1], s.dryRight[1]);
        DryMelody(first - e2, n, s.dryLeft[2], s.dryRight[2]);
        for (int pos = 0; pos < n; ++pos) {
            const int64_t p = first + pos;
            const float dl = gain * s.dryLeft[0][pos], dr = gain * s.dryRight[0][pos];
            const float l1 = 0.3f * gain * s.dryRight[1][pos];
            const float r1 = 0.3f * gain * s.dryLeft[1][pos];
            const float l2 = 0.14f * gain * s.dryLeft[2][pos];
            const float r2 = 0.14f * gain * s.dryRight[2][pos];
            float& l = s.left[pos];
            float& r = s.right[pos];
            // In the order one pass over the loop adds them: by the frame each is heard from.
            if (p >= e2) {
                l += l2, r += r2, l += l1, r += r1, l += dl, r += dr;
            } else if (p >= e1) {
                l += l1, r += r1, l += dl, r += dr, l += l2, r += r2;
            } else {
                l += dl, r += dr, l += l2, r += r2, l += l1, r += r1;
            }
        }
    }

    int64_t length_ = 0;                        // frames in the loop
    int64_t barLen_ = 0;                        // frames in a bar: the cross-fade's length
    int64_t stepLen_ = 0;                       // frames per eighth note
    std::vector<Note> pad_, bass_, melody_;     // each voice's notes, in the order they are mixed
    std::vector<Note> drums_, boss_, tension_;  // the layers' notes, empty where not carried
    LayerGains layers_;                         // the layers' gains as Render last eased them
    std::vector<float> blockPeaks_;             // loudest sample of each block
    std::unique_ptr<Scratch> scratch_;          // Render's buffers
    eng::JobHandle peakJob_;                    // finding the loudest frame
    bool peakScheduled_ = false;
    int nextPeakBlock_ = 0;  // the first block the inline steps have not searched
    float level_ = -1;       // gain from the mix to the clip, once known
};

}  // namespace

std::span<const int> MusicPlaylist(MusicScene scene) {
    switch (scene) {
        case MusicScene::Menu:
            return MENU_PLAYLIST;
        case MusicScene::School:
            return SCHOOL_PLAYLIST;
        case MusicScene::Arena:
            break;
    }
    return ARENA_PLAYLIST;
}

float MusicBarSeconds(int index) {
    if (index < 0 || index >= MUSIC_TRACK_COUNT) return 0.0f;
    return 60.0f * BEATS_PER_BAR / static_cast<float>(SONGS[static_cast<size_t>(index)].bpm);
}

std::unique_ptr<eng::AudioClip> SynthesizeMusicTrack(int index) {
    if (index < 0 || index >= MUSIC_TRACK_COUNT) return nullptr;
    const Song& song = SONGS[static_cast<size_t>(index)];
    auto stream = std::make_unique<MusicStream>(song);
    const int frames = static_cast<int>(stream->frames());
    return eng::AudioClip::CreateStreamed(song.name, 2, RATE, frames, std::move(stream));
}

}  // namespace content

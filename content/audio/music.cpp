// music.cpp — the songs, their wavetable voices and the circular render.
// Depends on audio/music and audio/synth.
#include "content/audio/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/audio/synth.h"
#include "engine/jobs/job_system.h"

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

// One note of a voice: from `start` for `length` samples, then a release of `release` samples.
struct Note {
    int64_t start;
    int64_t length;
    int64_t release;
    double hz;
    int tone;  // the pad's chord tone, which sets its breathing phase; else 0
};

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
        stepLen_ = barLen / STEPS_PER_BAR;
        pad_ = PadNotes(song, barLen);
        bass_ = BassNotes(song, beatLen);
        melody_ = ComposeMelody(song, stepLen_);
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
            MixBlock(first, n, *scratch_);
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

    // The loudest sample of one block, for every block of the loop.
    struct PeakJob {
        const MusicStream* stream;
        float* peaks;
        void Execute(int b) const {
            Scratch s;
            const int64_t first = static_cast<int64_t>(b) * Scratch::BLOCK;
            const int n =
                static_cast<int>(std::min<int64_t>(Scratch::BLOCK, stream->length_ - first));
            stream->MixBlock(first, n, s);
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

    // The mix of frames first..first+n-1 (inside the loop) into s.left and s.right.
    void MixBlock(int64_t first, int n, Scratch& s) const {
        std::fill(s.left, s.left + n, 0.0f);
        std::fill(s.right, s.right + n, 0.0f);
        AddPad(first, n, s.left, s.right);
        AddBass(first, n, s.left, s.right);
        // Two echoes of the pluck, the first across to the other side: a little room.
        const int64_t e1 = 3 * stepLen_, e2 = 6 * stepLen_;
        DryMelody(first, n, s.dryLeft[0], s.dryRight[0]);
        DryMelody(first - e1, n, s.dryLeft[1], s.dryRight[1]);
        DryMelody(first - e2, n, s.dryLeft[2], s.dryRight[2]);
        for (int pos = 0; pos < n; ++pos) {
            const int64_t p = first + pos;
            const float dl = s.dryLeft[0][pos], dr = s.dryRight[0][pos];
            const float l1 = 0.3f * s.dryRight[1][pos], r1 = 0.3f * s.dryLeft[1][pos];
            const float l2 = 0.14f * s.dryLeft[2][pos], r2 = 0.14f * s.dryRight[2][pos];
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

    int64_t length_ = 0;                     // frames in the loop
    int64_t stepLen_ = 0;                    // frames per eighth note
    std::vector<Note> pad_, bass_, melody_;  // each voice's notes, in the order they are mixed
    std::vector<float> blockPeaks_;          // loudest sample of each block
    std::unique_ptr<Scratch> scratch_;       // Render's buffers
    eng::JobHandle peakJob_;                 // finding the loudest frame
    bool peakScheduled_ = false;
    int nextPeakBlock_ = 0;  // the first block the inline steps have not searched
    float level_ = -1;       // gain from the mix to the clip, once known
};

}  // namespace

std::unique_ptr<eng::AudioClip> SynthesizeMusicTrack(int index) {
    if (index < 0 || index >= MUSIC_TRACK_COUNT) return nullptr;
    const Song& song = SONGS[static_cast<size_t>(index)];
    auto stream = std::make_unique<MusicStream>(song);
    const int frames = static_cast<int>(stream->frames());
    return eng::AudioClip::CreateStreamed(song.name, 2, RATE, frames, std::move(stream));
}

}  // namespace content

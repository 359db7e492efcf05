// sound_report.cpp — renders every sound effect and music track to WAV and measures them.
//
// Usage: sound_report [out-dir [--effects]]   (default out/sounds)
//
// Each effect variant is written as <name>_<n>.wav (mono) and each music track as <name>.wav
// (stereo), at the rate they are made. For every clip it prints the peak and RMS (dBFS), the
// crest (peak over RMS, dB), the share of energy above 300 Hz and in 2-5 kHz, the loss through a
// 500 Hz high-pass (what a phone's speaker keeps) and the A-weighted RMS. Two mixes follow: a
// fight (hits at 2.5 a second, one in three critical) with the time the ring band is above
// -40 dBFS (for the whole fight, its rings alone and its hits alone), and the school's
// footsteps against its music, A-weighted, as the game plays them. The stacks are the sounds one
// moment starts together, with the peak they sum to (where a mix clips). The tracks are measured
// calm and again with their layers in, and every playlist's cross-fades for a dip. With
// --effects only the effects, the fight and the stacks (without music) are made, in seconds
// where the music takes a minute.
// Depends on audio/sound_effects, audio/music, audio/sound_library and audio/synth.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/audio/music.h"
#include "content/audio/sound_effects.h"
#include "content/audio/sound_library.h"
#include "content/audio/synth.h"
#include "engine/audio/audio_clip.h"
#include "game/presentation/sound_manager.h"

namespace {

using content::synth::RATE;
constexpr double PI = 3.14159265358979323846;
constexpr int FFT_SIZE = 4096;

// ---- WAV writing --------------------------------------------------------------------------------

void Put32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// 16-bit PCM, interleaved `channels`.
bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int channels) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);
    Put16(f, static_cast<uint16_t>(channels));
    Put32(f, static_cast<uint32_t>(RATE));
    Put32(f, static_cast<uint32_t>(RATE * channels * 2));
    Put16(f, static_cast<uint16_t>(channels * 2));
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, bytes);
    for (int16_t s : pcm) Put16(f, static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}

std::vector<int16_t> ToPcm(const std::vector<float>& s) {
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

// ---- spectrum
// -------------------------------------------------------------------------------------

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

// Energy per FFT bin, summed over Hann windows hopping by half a window (zero-padded tail).
std::vector<double> PowerSpectrum(const std::vector<float>& s) {
    std::vector<double> power(FFT_SIZE / 2 + 1, 0.0);
    std::vector<std::complex<double>> buf(FFT_SIZE);
    for (size_t at = 0; at < s.size(); at += FFT_SIZE / 2) {
        for (int i = 0; i < FFT_SIZE; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * PI * i / FFT_SIZE);
            buf[static_cast<size_t>(i)] = at + i < s.size() ? w * s[at + i] : 0.0;
        }
        Fft(buf);
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(buf[k]);
    }
    return power;
}

double BinHz(size_t k) {
    return static_cast<double>(k) * RATE / FFT_SIZE;
}

// IEC 61672 A-weighting as a power gain.
double AWeight(double f) {
    const double f2 = f * f;
    const double ra = 12194.0 * 12194.0 * f2 * f2 /
                      ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                       (f2 + 12194.0 * 12194.0));
    const double gain = ra * 1.2589;  // +2 dB: 0 dB at 1 kHz
    return gain * gain;
}

// A second-order (Butterworth) high-pass at `fc` as a power gain.
double HighPass(double f, double fc) {
    const double r = std::pow(f / fc, 4.0);
    return r / (1.0 + r);
}

struct Figures {
    double peakDb, rmsDb, crestDb, above300, band2to5k, hp500LossDb, aRmsDb;
};

double Db(double power) {
    return 10.0 * std::log10(std::max(power, 1e-20));
}

Figures Measure(const std::vector<float>& s) {
    double peak = 0, sum = 0;
    for (float x : s) {
        peak = std::max(peak, static_cast<double>(std::fabs(x)));
        sum += static_cast<double>(x) * x;
    }
    const double meanSquare = s.empty() ? 0 : sum / static_cast<double>(s.size());
    const std::vector<double> p = PowerSpectrum(s);
    double total = 0, above = 0, mid = 0, hp = 0, aw = 0;
    for (size_t k = 1; k < p.size(); ++k) {
        const double f = BinHz(k);
        total += p[k];
        if (f > 300) above += p[k];
        if (f >= 2000 && f <= 5000) mid += p[k];
        hp += p[k] * HighPass(f, 500.0);
        aw += p[k] * AWeight(f);
    }
    Figures r{};
    r.peakDb = 20.0 * std::log10(std::max(peak, 1e-10));
    r.rmsDb = Db(meanSquare);
    r.crestDb = r.peakDb - r.rmsDb;
    r.above300 = total > 0 ? above / total : 0;
    r.band2to5k = total > 0 ? mid / total : 0;
    r.hp500LossDb = total > 0 ? Db(total) - Db(hp) : 0;
    r.aRmsDb = total > 0 ? r.rmsDb + Db(aw) - Db(total) : -200;
    return r;
}

void PrintHeader() {
    std::printf("%-34s %6s %7s %7s %6s %6s %6s %7s %7s\n", "clip", "len s", "peak", "RMS", "crest",
                ">300", "2-5k", "HP500", "RMS(A)");
}

void PrintRow(const std::string& name, const std::vector<float>& s, const Figures& f) {
    std::printf("%-34s %6.2f %7.1f %7.1f %6.1f %5.0f%% %5.0f%% %7.1f %7.1f\n", name.c_str(),
                static_cast<double>(s.size()) / RATE, f.peakDb, f.rmsDb, f.crestDb,
                100.0 * f.above300, 100.0 * f.band2to5k, f.hp500LossDb, f.aRmsDb);
}

// ---- mixes
// ----------------------------------------------------------------------------------------

// A preset's mean volume, or 1 when the name has no preset.
float MeanVolume(const std::vector<game::SoundPreset>& presets, const std::string& name) {
    for (const game::SoundPreset& p : presets)
        if (p.name == name) return 0.5f * (p.volumeMin + p.volumeMax);
    return 1.0f;
}

// The gain the sound manager gives a play `sinceLast` seconds after the preset's last one.
float RepeatGain(const std::vector<game::SoundPreset>& presets, const std::string& name,
                 double sinceLast) {
    for (const game::SoundPreset& p : presets)
        if (p.name == name && sinceLast < p.repeatWindow) return p.repeatGain;
    return 1.0f;
}

// Adds clip `name`'s variant `variant` into `mix` at `at` seconds, at `gain`.
void AddClip(std::vector<float>& mix, const std::string& name, int variant, double at, float gain) {
    const std::span<const eng::AudioClip* const> clips = content::EffectClips(name);
    if (clips.empty()) return;
    const eng::AudioClip& c = *clips[static_cast<size_t>(variant) % clips.size()];
    const size_t start = static_cast<size_t>(at * RATE);
    for (int i = 0; i < c.samples() && start + static_cast<size_t>(i) < mix.size(); ++i)
        mix[start + static_cast<size_t>(i)] += gain * c.GetSample(i);
}

// The share of 50 ms windows (past the first and last two seconds) whose 1.0-1.4 kHz band,
// where the blade rings, is above -40 dBFS, and the band's RMS (dBFS). The band-pass has unit
// gain at its centre, so the band's level is the level of what is in it.
struct BandDuty {
    double duty, rmsDb;
};

BandDuty RingBandDuty(const std::vector<float>& mix) {
    constexpr float CENTRE = 1180.0f, Q = 3.0f;
    content::synth::Svf band;
    std::vector<float> ring(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) ring[i] = band.Process(mix[i], CENTRE, Q).band / Q;
    const size_t window = static_cast<size_t>(0.05 * RATE), edge = static_cast<size_t>(2 * RATE);
    int loud = 0, windows = 0;
    double ringSum = 0;
    for (size_t at = edge; at + window + edge < mix.size(); at += window, ++windows) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += static_cast<double>(ring[i]) * ring[i];
        if (Db(sum / static_cast<double>(window)) > -40.0) ++loud;
        ringSum += sum;
    }
    return {windows ? static_cast<double>(loud) / windows : 0.0,
            Db(ringSum / std::max(1.0, static_cast<double>(windows) * window))};
}

// The fight: 30 s of hits at 2.5 a second with the presets' mean volumes (a quick repeat as
// the sound manager softens it); every third critical.
// Reports the mix's figures and the ring band's duty, for the whole fight and for its rings
// alone.
void FightMix(const std::vector<game::SoundPreset>& presets, const std::string& dir) {
    const double seconds = 30.0, gap = 0.4;
    std::vector<float> mix(static_cast<size_t>(seconds * RATE), 0.0f), rings(mix.size(), 0.0f);
    int n = 0;
    for (double t = 0.1; t < seconds - 2.0; t += gap, ++n) {
        if (n % 3 == 2) AddClip(mix, "BladeCritProc", n, t, MeanVolume(presets, "BladeCritProc"));
        AddClip(mix, "BladeAttack", n, t, MeanVolume(presets, "BladeAttack"));
        AddClip(rings, "BladeRing", n, t,
                MeanVolume(presets, "BladeRing") *
                    RepeatGain(presets, "BladeRing", n == 0 ? 1e9 : gap));
    }
    const BandDuty hits = RingBandDuty(mix), alone = RingBandDuty(rings);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += rings[i];
    PrintRow("mix: fight (hits 2.5/s)", mix, Measure(mix));
    const BandDuty fight = RingBandDuty(mix);
    std::printf(
        "  ring band 1.0-1.4 kHz above -40 dBFS: %.0f%% of the fight (its RMS %.1f dBFS); the "
        "rings alone %.0f%% (%.1f dBFS), the hits without their rings %.0f%% (%.1f dBFS)\n",
        100.0 * fight.duty, fight.rmsDb, 100.0 * alone.duty, alone.rmsDb, 100.0 * hits.duty,
        hits.rmsDb);
    WriteWav(dir + "/mix_fight.wav", ToPcm(mix), 1);
}

// Sounds that start at one instant in the game, each at its preset's mean volume through the
// effects group (variant 0), summed: the peak of the stack, and with `musicPeak` (the loudest
// music sample through its group) on top, the worst the mix can reach before the device's
// panning. Above 0 dBFS the mix clips.
void Stacks(const std::vector<game::SoundPreset>& presets, double musicPeak) {
    struct Stack {
        const char* what;
        std::vector<const char*> sounds;
    };
    const Stack stacks[] = {
        {"a critical hit in a streak that kills",
         {"BladeCritProc", "BladeAttack", "BladeRing", "BladeImpact", "EnemyDeath"}},
        {"a knife kill in the school", {"KnifeStab", "BladeAttack", "BodyFall"}},
        {"the hero falling as her last blow kills", {"PlayerDeath", "BladeAttack", "EnemyDeath"}},
        {"the police called over a cry", {"PoliceSiren", "StudentPanic", "SchoolBell"}},
    };
    const float group = content::SfxMixerGroup().volume;
    for (const Stack& st : stacks) {
        std::vector<float> mix(static_cast<size_t>(2.0 * RATE), 0.0f);
        for (const char* name : st.sounds) AddClip(mix, name, 0, 0.0, MeanVolume(presets, name));
        double peak = 0;
        for (float x : mix) peak = std::max(peak, static_cast<double>(std::fabs(x)) * group);
        std::printf("stack: %s: peak %.1f dBFS, %.1f with the music's loudest frame\n", st.what,
                    20.0 * std::log10(std::max(peak, 1e-10)),
                    20.0 * std::log10(std::max(peak + musicPeak, 1e-10)));
    }
}

// One channel pair of a streamed track, as a mono float mix.
std::vector<float> MonoOf(const std::vector<int16_t>& stereo) {
    std::vector<float> s(stereo.size() / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]) / 32768.0f;
    return s;
}

// The footstep preset's A-weighted level over its first 60 ms at its mean volume, against a
// music track's A-weighted RMS at the music group's volume: how far under the music a step is.
void FootstepsAgainstMusic(const std::vector<game::SoundPreset>& presets,
                           const std::vector<float>& music, const std::string& track) {
    const std::string name = "SchoolLoafersProtagonist";
    const std::span<const eng::AudioClip* const> clips = content::EffectClips(name);
    if (clips.empty()) return;
    const float stepGain = MeanVolume(presets, name) * content::SfxMixerGroup().volume;
    const float musicGain = content::MusicMixerGroup().volume;
    std::vector<float> m(music.size());
    for (size_t i = 0; i < m.size(); ++i) m[i] = music[i] * musicGain;
    const Figures mf = Measure(m);
    double steps = 0, bass = 0;
    for (const eng::AudioClip* c : clips) {
        const int n = std::min(c->samples(), static_cast<int>(0.06 * RATE));
        std::vector<float> s(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = stepGain * c->GetSample(i);
        steps += Measure(s).aRmsDb;
        const std::vector<double> p = PowerSpectrum(s);
        double total = 0, low = 0;
        for (size_t k = 1; k < p.size(); ++k) {
            total += p[k];
            if (BinHz(k) < 250) low += p[k];
        }
        bass += total > 0 ? low / total : 0;
    }
    steps /= static_cast<double>(clips.size());
    bass /= static_cast<double>(clips.size());
    const double over = steps - mf.aRmsDb;
    std::printf(
        "footstep (A) %.1f dBFS vs %s music RMS (A) %.1f dBFS: %.1f dB %s it; %.0f%% of the "
        "step below 250 Hz\n",
        steps, track.c_str(), mf.aRmsDb, std::fabs(over), over >= 0 ? "over" : "under",
        100.0 * bass);
}

// The cross-fade between two tracks as the sound manager plays it: the outgoing track's last
// `fade` seconds falling linearly while the incoming one's first rise. Prints the fade's RMS
// against the second before and the second after it (a dip shows as a negative figure).
void CrossFade(const std::vector<float>& out, const std::vector<float>& in, float fade,
               const std::string& what) {
    const size_t n = static_cast<size_t>(fade * RATE), second = static_cast<size_t>(RATE);
    if (out.size() < n + second || in.size() < n + second) return;
    auto rms = [](const float* s, size_t count) {
        double sum = 0;
        for (size_t i = 0; i < count; ++i) sum += static_cast<double>(s[i]) * s[i];
        return Db(sum / static_cast<double>(count));
    };
    std::vector<float> mixed(n);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        mixed[i] = (1.0f - t) * out[out.size() - n + i] + t * in[i];
    }
    const double before = rms(out.data() + out.size() - n - second, second);
    const double after = rms(in.data() + n, second);
    const double during = rms(mixed.data(), n);
    std::printf(
        "cross-fade %s over %.2f s: %.1f dB against the second before, %.1f against the "
        "second after\n",
        what.c_str(), fade, during - before, during - after);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "out/sounds";
    const bool effectsOnly = argc > 2 && std::string(argv[2]) == "--effects";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sound_report: cannot make %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const std::vector<game::SoundPreset> presets = content::BuildSoundPresets();
    std::printf("effects and music at %d Hz, written to %s\n", RATE, dir.c_str());
    PrintHeader();
    bool written = true;
    for (const content::EffectRecipe& r : content::EffectRecipes()) {
        for (int v = 0; v < r.variants; ++v) {
            const std::vector<float> s = content::SynthesizeEffect(r.name, v);
            const std::string name = std::string(r.name) + "_" + std::to_string(v + 1);
            PrintRow(name, s, Measure(s));
            written &= WriteWav(dir + "/" + name + ".wav", ToPcm(s), 1);
        }
    }
    if (effectsOnly) {
        FightMix(presets, dir);
        Stacks(presets, 0.0);
        return written ? 0 : 1;
    }
    std::vector<std::vector<float>> tracks;
    std::vector<std::string> trackNames;
    for (const eng::AudioClip* track : content::MusicTracks()) {
        std::vector<int16_t> pcm(static_cast<size_t>(track->samples()) * 2);
        track->ReadPcm16(0, track->samples(), pcm.data());
        written &= WriteWav(dir + "/" + track->name() + ".wav", pcm, 2);
        tracks.push_back(MonoOf(pcm));
        trackNames.push_back(track->name());
        PrintRow(track->name(), tracks.back(), Measure(tracks.back()));
    }
    // Each track's layers in full, as the game's most intense moments play it.
    game::SoundManager::musicMood = {1.0f, 1.0f, 1.0f};
    for (int i = 0; i < content::MUSIC_TRACK_COUNT; ++i) {
        const std::unique_ptr<eng::AudioClip> track = content::SynthesizeMusicTrack(i);
        std::vector<int16_t> pcm(static_cast<size_t>(track->samples()) * 2);
        track->ReadPcm16(0, track->samples(), pcm.data());
        if (pcm == std::vector<int16_t>()) continue;
        const std::vector<float> mono = MonoOf(pcm);
        if (Measure(mono).rmsDb - Measure(tracks[static_cast<size_t>(i)]).rmsDb < 0.1) continue;
        written &= WriteWav(dir + "/" + track->name() + "_layers.wav", pcm, 2);
        PrintRow(track->name() + " (layers in)", mono, Measure(mono));
    }
    game::SoundManager::musicMood = {};
    for (content::MusicScene scene :
         {content::MusicScene::Menu, content::MusicScene::Arena, content::MusicScene::School}) {
        const std::span<const int> list = content::MusicPlaylist(scene);
        for (size_t k = 0; k < list.size(); ++k) {
            const int from = list[k], to = list[(k + 1) % list.size()];
            CrossFade(tracks[static_cast<size_t>(from)], tracks[static_cast<size_t>(to)],
                      content::MusicBarSeconds(from),
                      trackNames[static_cast<size_t>(from)] + " -> " +
                          trackNames[static_cast<size_t>(to)]);
        }
    }
    FightMix(presets, dir);
    double musicPeak = 0;
    for (const std::vector<float>& t : tracks)
        for (float x : t) musicPeak = std::max(musicPeak, static_cast<double>(std::fabs(x)));
    Stacks(presets, musicPeak * content::MusicMixerGroup().volume);
    for (size_t i = 0; i < tracks.size(); ++i)
        FootstepsAgainstMusic(presets, tracks[i], trackNames[i]);
    if (!written) {
        std::fprintf(stderr, "sound_report: some WAV files could not be written to %s\n",
                     dir.c_str());
        return 1;
    }
    return 0;
}

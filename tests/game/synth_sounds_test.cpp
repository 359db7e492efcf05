// synth_sounds_test.cpp — the synthesised effects and music: every sound name the game plays
// has clips, the clips are audible, bounded, deterministic and sound like what they are, the
// music loops without a seam, and the level's sound manager plays all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "content/audio/music.h"          // Required for: MUSIC_TRACK_COUNT, SynthesizeMusicTrack
#include "content/audio/sound_effects.h"  // Required for: EffectRecipe, EffectRecipes
#include "content/audio/sound_library.h"  // Required for: SoundScene, HallwayMurmurClip
#include "content/audio/synth.h"          // Required for: Svf, RATE, Samples
#include "engine/audio/audio_device.h"    // Required for: Audio
#include "engine/audio/audio_listener.h"  // Required for: AudioListener
#include "engine/audio/null_audio_device.h"  // Required for: NullAudioDevice
#include "engine/jobs/job_system.h"          // Required for: JobSystem
#include "engine_fixture.h"
#include "game/presentation/sound_manager.h"  // Required for: MusicMood, SoundPreset, SoundManager

namespace content {
namespace {

// The names gameplay passes to the sound manager.
const char* const GAME_SOUNDS[] = {
    "GhostSpawn",   "GhostDeath",    "BladeWhoosh", "BladeCritProc",
    "BladeAttack",  "BladeRing",     "AnvilHit",    "SchoolLoafersProtagonist",
    "BladeImpact",  "EnemyDeath",    "PlayerHurt",  "LowHealth",
    "PlayerDeath",  "WaveStart",     "LevelUp",     "ForgeLevelUp",
    "ItemRank",     "ItemRankGreat", "UiTap",       "UiConfirm",
    "KnifeStab",    "BodyFall",      "BodyGrab",    "BodyRelease",
    "DoorSlide",    "ClosetDoor",    "AcidHiss",    "SchoolBell",
    "StudentPanic", "PoliceSiren",   "EndVictory",  "EndDefeat"};

float Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Sign changes per second over [from, to): a rough measure of pitch or noisiness.
float CrossingRate(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return static_cast<float>(n) * synth::RATE / static_cast<float>(to - from);
}

// Energy of `s` at `hz` (Goertzel), normalised by length.
float EnergyAt(const std::vector<float>& s, float hz) {
    const double w = 2.0 * 3.14159265358979 * hz / synth::RATE, c = 2.0 * std::cos(w);
    double a = 0, b = 0;
    for (float x : s) {
        const double y = x + c * a - b;
        b = a;
        a = y;
    }
    return static_cast<float>((a * a + b * b - c * a * b) / static_cast<double>(s.size()));
}

// Share of the energy of `s` that passes a high-pass at `hz`.
float ShareAbove(const std::vector<float>& s, float hz) {
    synth::Svf f;
    double all = 0, high = 0;
    for (float x : s) {
        const float h = f.Process(x, hz, 0.707f).high;
        all += static_cast<double>(x) * x;
        high += static_cast<double>(h) * h;
    }
    return all > 0 ? static_cast<float>(high / all) : 0.0f;
}

// Share of the energy of `s` in an octave-wide band around `hz`.
float BandShare(const std::vector<float>& s, float hz) {
    synth::Svf f;
    double all = 0, band = 0;
    for (float x : s) {
        const float b = f.Process(x, hz, 1.4f).band;
        all += static_cast<double>(x) * x;
        band += static_cast<double>(b) * b;
    }
    return all > 0 ? static_cast<float>(band / all) : 0.0f;
}

size_t LoudestWindow(const std::vector<float>& s, size_t window) {
    size_t best = 0;
    float bestRms = -1;
    for (size_t at = 0; at + window <= s.size(); at += window / 2)
        if (const float r = Rms(s, at, at + window); r > bestRms) {
            bestRms = r;
            best = at;
        }
    return best + window / 2;
}

TEST(SynthSoundsTest, EveryGameSoundHasAPresetWithClipsAndSaneRanges) {
    const std::vector<game::SoundPreset> presets = BuildSoundPresets();
    for (const char* name : GAME_SOUNDS) {
        auto it = std::find_if(presets.begin(), presets.end(),
                               [&](const game::SoundPreset& p) { return p.name == name; });
        ASSERT_NE(it, presets.end()) << name;
        EXPECT_GE(it->clips.size(), 1u) << name;
        for (const eng::AudioClip* c : it->clips) {
            ASSERT_NE(c, nullptr) << name;
            EXPECT_EQ(c->name().rfind(name, 0), 0u) << c->name() << " belongs to " << name;
        }
        EXPECT_GT(it->volumeMin, 0.0f) << name;
        EXPECT_LE(it->volumeMin, it->volumeMax) << name;
        EXPECT_LE(it->volumeMax, 1.0f) << name;
        EXPECT_GT(it->pitchMin, 0.5f) << name;
        EXPECT_LE(it->pitchMin, it->pitchMax) << name;
        EXPECT_LT(it->pitchMax, 1.5f) << name;
    }
    EXPECT_EQ(presets.size(), std::size(GAME_SOUNDS));
}

TEST(SynthSoundsTest, EveryEffectClipIsAudibleBoundedAndStartsAndEndsAtRest) {
    for (const EffectRecipe& r : EffectRecipes()) {
        for (int v = 0; v < r.variants; ++v) {
            const std::vector<float> s = SynthesizeEffect(r.name, v);
            const std::string what = std::string(r.name) + " " + std::to_string(v);
            ASSERT_GT(s.size(), static_cast<size_t>(synth::Samples(0.05f))) << what;
            EXPECT_LT(s.size(), static_cast<size_t>(synth::Samples(3.0f))) << what;
            float peak = 0;
            for (float x : s) peak = std::max(peak, std::fabs(x));
            EXPECT_LE(peak, 1.0f) << what;
            EXPECT_GT(peak, 0.4f) << what;
            EXPECT_GT(Rms(s, 0, s.size()), 0.02f) << what;
            EXPECT_EQ(s.front(), 0.0f) << what;
            EXPECT_EQ(s.back(), 0.0f) << what;
        }
    }
    EXPECT_TRUE(SynthesizeEffect("NoSuchSound", 0).empty());
    EXPECT_TRUE(SynthesizeEffect("BladeWhoosh", 99).empty());
}

TEST(SynthSoundsTest, EffectsAreDeterministicAndTheirVariantsDiffer) {
    for (const EffectRecipe& r : EffectRecipes()) {
        EXPECT_EQ(SynthesizeEffect(r.name, 0), SynthesizeEffect(r.name, 0)) << r.name;
        if (r.variants > 1) {
            EXPECT_NE(SynthesizeEffect(r.name, 0), SynthesizeEffect(r.name, 1)) << r.name;
        }
    }
}

TEST(SynthSoundsTest, EffectsHaveTheirCharacter) {
    // The ghost's spawn glides up, its death falls: compare the first and last thirds' pitch.
    for (const auto& [name, rising] : {std::pair{"GhostSpawn", true}, {"GhostDeath", false}}) {
        const std::vector<float> s = SynthesizeEffect(name, 0);
        const size_t third = static_cast<size_t>(synth::Samples(0.5f));
        const float early = CrossingRate(s, 0, third);
        const float late = CrossingRate(s, third * 2, third * 3);
        if (rising)
            EXPECT_GT(late, early * 1.5f) << name;
        else
            EXPECT_LT(late, early / 1.5f) << name;
    }
    // A whoosh swells and fades: loudest in its middle, noisy throughout.
    const std::vector<float> whoosh = SynthesizeEffect("BladeWhoosh", 0);
    const float middle = static_cast<float>(LoudestWindow(whoosh, 441)) / whoosh.size();
    EXPECT_GT(middle, 0.2f);
    EXPECT_LT(middle, 0.8f);
    EXPECT_GT(CrossingRate(whoosh, 0, whoosh.size()), 1000.0f);
    // A blade rings at its partials, not between them, still rings a quarter second on, and is
    // over within half a second, so the rings of a fast fight do not pile up.
    const std::vector<float> ring = SynthesizeEffect("BladeRing", 0);
    EXPECT_GT(EnergyAt(ring, 1050.0f), 20.0f * EnergyAt(ring, 1600.0f));
    const size_t quarter = static_cast<size_t>(synth::Samples(0.25f));
    EXPECT_GT(Rms(ring, quarter, quarter + 2000), 0.05f * Rms(ring, 0, 2000));
    EXPECT_LE(ring.size(), static_cast<size_t>(synth::Samples(0.5f)));
    // What a phone's speaker plays: a hit's energy sits above 300 Hz, and the critical hit's
    // sits outside 2-5 kHz, where the whoosh and a small speaker's harshness are.
    for (int v = 0; v < 3; ++v) {
        EXPECT_GT(ShareAbove(SynthesizeEffect("BladeAttack", v), 300.0f), 0.7f) << v;
        EXPECT_LT(BandShare(SynthesizeEffect("BladeCritProc", v), 3200.0f), 0.1f) << v;
    }
    // A footstep is a short tap: nearly all of it is over in its first 60 ms.
    const std::vector<float> step = SynthesizeEffect("SchoolLoafersProtagonist", 0);
    const size_t tap = static_cast<size_t>(synth::Samples(0.06f));
    EXPECT_LT(Rms(step, tap, step.size()), 0.2f * Rms(step, 0, tap));
    // The anvil's clang is heavier and longer than a blade's thud.
    EXPECT_GT(SynthesizeEffect("AnvilHit", 0).size(),
              3 * SynthesizeEffect("BladeAttack", 0).size());
}

// A whole track, interleaved, read in blocks of `block` frames.
std::vector<int16_t> ReadAll(const eng::AudioClip& c, int block = 4096) {
    std::vector<int16_t> out(static_cast<size_t>(c.samples()) * 2);
    for (int f = 0; f < c.samples(); f += block)
        c.ReadPcm16(f, std::min(block, c.samples() - f), out.data() + 2 * static_cast<size_t>(f));
    return out;
}

// One channel of a music track as floats.
std::vector<float> Channel(const eng::AudioClip& c, int channel) {
    const std::vector<int16_t> all = ReadAll(c);
    std::vector<float> s(static_cast<size_t>(c.samples()));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = all[2 * i + static_cast<size_t>(channel)] / 32768.0f;
    return s;
}

TEST(SynthSoundsTest, MusicTracksAreAboutAMinuteAudibleAndLoopWithoutASeam) {
    ASSERT_EQ(MusicTracks().size(), static_cast<size_t>(MUSIC_TRACK_COUNT));
    ASSERT_GE(MUSIC_TRACK_COUNT, 2);
    for (const eng::AudioClip* track : MusicTracks()) {
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->frequency(), synth::RATE) << track->name();
        EXPECT_EQ(track->channels(), 2) << track->name();
        EXPECT_GT(track->length(), 45.0f) << track->name();
        EXPECT_LT(track->length(), 80.0f) << track->name();
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<float> s = Channel(*track, ch);
            const size_t n = s.size(), edge = static_cast<size_t>(synth::Samples(0.05f));
            float peak = 0, steepest = 0;
            for (size_t i = 0; i < n; ++i) {
                peak = std::max(peak, std::fabs(s[i]));
                if (i > 0) steepest = std::max(steepest, std::fabs(s[i] - s[i - 1]));
            }
            EXPECT_LT(peak, 1.0f) << track->name() << " is not clipped";
            const float rms = Rms(s, 0, n);
            EXPECT_GT(rms, 0.05f) << track->name();
            // Across the loop point the wave moves no more than it does anywhere inside.
            EXPECT_LE(std::fabs(s[n - 1] - s[0]), steepest) << track->name() << " " << ch;
            EXPECT_LT(std::fabs(s[n - 1] - s[0]), 0.1f) << track->name() << " " << ch;
            // And it does not fall silent or swell there: the sound runs through the seam.
            const float before = Rms(s, n - edge, n), after = Rms(s, 0, edge);
            EXPECT_GT(before, 0.2f * rms) << track->name();
            EXPECT_GT(after, 0.2f * rms) << track->name();
            EXPECT_LT(std::max(before, after) / std::min(before, after), 3.0f) << track->name();
        }
    }
}

TEST(SynthSoundsTest, MusicIsDeterministicStreamedAndTheTracksDiffer) {
    const std::unique_ptr<eng::AudioClip> again = SynthesizeMusicTrack(0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->streamed()) << "the music is made as it plays, never held whole";
    const eng::AudioClip& first = *MusicTracks()[0];
    ASSERT_EQ(again->samples(), first.samples());
    // However the track is cut into blocks, the same samples come out.
    const std::vector<int16_t> whole = ReadAll(first);
    EXPECT_TRUE(ReadAll(*again, 997) == whole);
    EXPECT_NE(MusicTracks()[0]->name(), MusicTracks()[1]->name());
    EXPECT_FALSE(ReadAll(*MusicTracks()[1]) == whole);
    EXPECT_EQ(SynthesizeMusicTrack(MUSIC_TRACK_COUNT), nullptr);
}

// A track readied step by step (a few blocks per step where jobs run inline, the workers'
// search checked on where they run), or only partly before it is read, sounds exactly like one
// read straight away: the steps find the same level. The first second is compared, which the
// level scales as it does the rest.
TEST(SynthSoundsTest, MusicReadiedStepByStepSoundsLikeMusicReadAtOnce) {
    const int frames = synth::RATE;
    auto head = [frames](const eng::AudioClip& c) {
        std::vector<int16_t> out(2 * static_cast<size_t>(frames));
        c.ReadPcm16(0, frames, out.data());
        return out;
    };
    const std::vector<int16_t> expected = head(*SynthesizeMusicTrack(0));
    struct Case {
        const char* what;
        int workers;   // 0: jobs run inline
        int maxSteps;  // steps taken before reading; -1: until ready
    };
    for (const Case c : {Case{"inline, until ready", 0, -1}, Case{"inline, three steps", 0, 3},
                         Case{"on workers, until ready", 2, -1}}) {
        SCOPED_TRACE(c.what);
        eng::JobSystem::Init(c.workers);
        const std::unique_ptr<eng::AudioClip> track = SynthesizeMusicTrack(0);
        int steps = 0;
        bool ready = false;
        while (!ready && steps != c.maxSteps) {
            ready = track->PrepareStreamStep();
            ++steps;
            ASSERT_LT(steps, 100000) << "never ready";
            if (c.workers > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a frame
        }
        if (c.workers == 0 && c.maxSteps < 0) {
            EXPECT_GT(steps, 10) << "one step did it all";
        }
        EXPECT_TRUE(head(*track) == expected);
        EXPECT_TRUE(track->PrepareStreamStep()) << "read, it is ready";
    }
    eng::JobSystem::Init();
}

class LevelSoundTest : public eng::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Audio::UseNullDevice();
        eng::AudioListener::SetVolume(1.0f);
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::Audio::UseNullDevice();
    }
};

TEST_F(LevelSoundTest, TheLevelsSoundManagerPlaysEveryGameSoundAndStartsTheMusic) {
    game::SoundManager* m = BuildSoundManager();
    ASSERT_EQ(game::SoundManager::Instance, m);
    eng::NullAudioDevice& device = *eng::Audio::Null();
    ASSERT_EQ(device.playCount(), 1);
    ASSERT_FALSE(m->musicTracks.empty());
    EXPECT_EQ(device.last()->clipName(), m->musicTracks[0]->name());
    EXPECT_EQ(device.last()->voice, m->musicSourceA->voiceIndex());
    RunFrames(1);
    EXPECT_NEAR(device.Gain(m->musicSourceA->voiceIndex()), MusicMixerGroup().volume, 1e-6f);

    // Every game sound plays in the arena's manager, or else in the school's.
    std::vector<const char*> schoolOnes;
    for (const char* name : GAME_SOUNDS) {
        const int64_t before = device.playCount();
        game::SoundManager::Instance->PlaySound(name, eng::Vec3(1, 0, 0));
        if (device.playCount() == before) {
            schoolOnes.push_back(name);
            continue;
        }
        ASSERT_EQ(device.playCount(), before + 1) << name;
        EXPECT_EQ(device.last()->clipName().rfind(name, 0), 0u) << device.last()->clipName();
    }
    eng::Destroy(m->gameObject());
    RunFrames(1);
    BuildSoundManager(SoundScene::School);
    for (const char* name : schoolOnes) {
        const int64_t before = device.playCount();
        game::SoundManager::Instance->PlaySound(name, eng::Vec3(1, 0, 0));
        ASSERT_EQ(device.playCount(), before + 1) << name << " plays in no level";
        EXPECT_EQ(device.last()->clipName().rfind(name, 0), 0u) << device.last()->clipName();
    }
}

TEST(SynthSoundsTest, TheHallwayMurmurIsAQuietTalkThatLoopsFromSilence) {
    const std::vector<float> s = SynthesizeHallwayMurmur();
    ASSERT_GT(s.size(), static_cast<size_t>(synth::Samples(4.0f)));
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    EXPECT_EQ(s, SynthesizeHallwayMurmur());
    // Voices: most of it in the speech band, little low rumble, and it keeps talking.
    EXPECT_GT(EnergyAt(s, 600.0f), 10.0f * EnergyAt(s, 80.0f));
    const size_t second = static_cast<size_t>(synth::RATE);
    for (size_t at = second / 2; at + second / 2 < s.size() - second / 2; at += second / 2)
        EXPECT_GT(Rms(s, at, at + second / 2), 0.02f) << "silent near " << at;
}

TEST_F(LevelSoundTest, OnlyTheSchoolsManagerLoopsTheHallwayMurmur) {
    for (const auto& [scene, murmurs] : {std::pair{SoundScene::Menu, false},
                                         {SoundScene::Arena, false},
                                         {SoundScene::School, true}}) {
        eng::Audio::UseNullDevice();
        game::SoundManager* m = BuildSoundManager(scene);
        RunFrames(1);
        const eng::NullAudioDevice& device = *eng::Audio::Null();
        bool found = false;
        for (int64_t i = 0; i < device.playCount(); ++i)
            found = found || device.record(i).clipName() == HallwayMurmurClip()->name();
        EXPECT_EQ(found, murmurs) << static_cast<int>(scene);
        eng::Destroy(m->gameObject());
        RunFrames(1);
    }
}

TEST_F(LevelSoundTest, EachScenePlaysItsOwnSoundsAndTheFirstNamesEverywhere) {
    struct Case {
        const char* sound;
        bool menu, arena, school;
    };
    const Case cases[] = {
        {"BladeAttack", true, true, true},  {"SchoolLoafersProtagonist", true, true, true},
        {"UiTap", true, true, true},        {"LevelUp", false, true, false},
        {"EnemyDeath", false, true, false}, {"SchoolBell", false, false, true},
        {"KnifeStab", false, false, true},
    };
    for (SoundScene scene : {SoundScene::Menu, SoundScene::Arena, SoundScene::School}) {
        eng::Audio::UseNullDevice();
        game::SoundManager* m = BuildSoundManager(scene);
        for (const Case& c : cases) {
            const bool heard = scene == SoundScene::Menu    ? c.menu
                               : scene == SoundScene::Arena ? c.arena
                                                            : c.school;
            const int64_t before = eng::Audio::Null()->playCount();
            m->PlaySound2D(c.sound);
            EXPECT_EQ(eng::Audio::Null()->playCount(), before + (heard ? 1 : 0))
                << c.sound << " in scene " << static_cast<int>(scene);
        }
        eng::Destroy(m->gameObject());
        RunFrames(1);
    }
}

TEST_F(LevelSoundTest, EachSceneHasItsOwnPlaylistCrossFadingOverOneBarOfItsTempo) {
    std::vector<std::string> firsts;
    for (SoundScene scene : {SoundScene::Menu, SoundScene::Arena, SoundScene::School}) {
        game::SoundManager* m = BuildSoundManager(scene);
        const std::span<const int> list = MusicPlaylist(scene);
        ASSERT_EQ(m->musicTracks.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(m->musicTracks[i], MusicTracks()[static_cast<size_t>(list[i])]);
            // One tempo through a playlist: the next track comes in on the beat.
            EXPECT_EQ(MusicBarSeconds(list[i]), m->fadeDuration) << i;
            // Whole bars: a track ends on a bar line.
            const float bars = m->musicTracks[i]->length() / m->fadeDuration;
            EXPECT_NEAR(bars, std::round(bars), 1e-3f) << m->musicTracks[i]->name();
        }
        firsts.push_back(m->musicTracks[0]->name());
        eng::Destroy(m->gameObject());
        RunFrames(1);
    }
    EXPECT_NE(firsts[0], firsts[1]);
    EXPECT_NE(firsts[1], firsts[2]);
    EXPECT_NE(firsts[0], firsts[2]);
}

TEST(SynthSoundsTest, TheMusicsLayersComeInWithTheMoodAndOnlyWhereATrackCarriesThem) {
    // A stretch of a fresh track after the layers have had time to ease in.
    auto render = [](int index, game::MusicMood mood) {
        game::SoundManager::musicMood = mood;
        const std::unique_ptr<eng::AudioClip> track = SynthesizeMusicTrack(index);
        const int frames = synth::Samples(4.5f);
        std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
        track->ReadPcm16(0, frames, pcm.data());
        game::SoundManager::musicMood = {};
        std::vector<float> s(pcm.size() / 2);
        for (size_t i = 0; i < s.size(); ++i) s[i] = pcm[2 * i] / 32768.0f;
        return std::vector<float>(s.begin() + static_cast<long>(synth::Samples(2.5f)), s.end());
    };
    const int menu = MusicPlaylist(SoundScene::Menu)[0];
    const int arena = MusicPlaylist(SoundScene::Arena)[0];
    const int school = MusicPlaylist(SoundScene::School)[0];
    struct Case {
        const char* what;
        int track;
        game::MusicMood mood;
        bool changes;
    };
    const Case cases[] = {
        {"the arena's percussion", arena, {1, 0, 0}, true},
        {"the arena's boss layer", arena, {0, 1, 0}, true},
        {"the arena has no tense layer", arena, {0, 0, 1}, false},
        {"the school turns tense", school, {0, 0, 1}, true},
        {"the school has no drums", school, {1, 1, 0}, false},
        {"the menu stays as it is", menu, {1, 1, 1}, false},
    };
    std::map<int, std::vector<float>> calmOf;
    for (const Case& c : cases) {
        if (!calmOf.count(c.track)) calmOf[c.track] = render(c.track, {});
        const std::vector<float>& calm = calmOf[c.track];
        const std::vector<float> moved = render(c.track, c.mood);
        float diff = 0;
        for (size_t i = 0; i < calm.size(); ++i)
            diff = std::max(diff, std::fabs(calm[i] - moved[i]));
        if (c.changes)
            EXPECT_GT(diff, 0.05f) << c.what;
        else
            EXPECT_EQ(diff, 0.0f) << c.what;
    }
}

TEST_F(LevelSoundTest, TheMusicDucksUnderABigMomentAndComesBack) {
    const float full = MusicMixerGroup().volume;
    game::SoundManager* m = BuildSoundManager(SoundScene::Arena);
    RunFrames(2);
    EXPECT_EQ(MusicMixerGroup().volume, full);
    game::SoundManager::DuckMusic(1.0f);
    RunFrames(30);
    EXPECT_NEAR(MusicMixerGroup().volume, full * game::SoundManager::DUCK_GAIN, 1e-4f);
    RunFrames(60 * 2);  // the duck's second is over and it has eased back
    EXPECT_NEAR(MusicMixerGroup().volume, full, 1e-4f);
    // A level left mid-duck gives the shared group back at its own volume.
    game::SoundManager::DuckMusic(5.0f);
    RunFrames(30);
    eng::Destroy(m->gameObject());
    RunFrames(1);
    EXPECT_EQ(MusicMixerGroup().volume, full);
}

}  // namespace
}  // namespace content

// sound_manager_test.cpp — presets, the throttle, the random draws, the source ring, flat and
// positional plays, the instance rule, the failure rules and the music playlist, on the null
// audio device and the headless platform's virtual real clock (1/60 s frames).
#include "game/presentation/sound_manager.h"  // Required for: SoundPreset, SoundManager

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"       // Required for: Audio
#include "engine/audio/audio_listener.h"     // Required for: AudioListener
#include "engine/audio/null_audio_device.h"  // Required for: PlayRecord, NullAudioDevice
#include "engine/core/random.h"              // Required for: Random, State
#include "engine/core/time.h"                // Required for: Time, State
#include "engine/scene/game_object.h"        // Required for: CreateGameObject, Destroy
#include "engine/scene/scene.h"              // Required for: AwakeBatch
#include "engine_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <atomic>

// The sanitizer runtime's allocation hook, declared here as its header is not always installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

namespace game {
namespace {

using eng::AudioClip;
using eng::AudioSource;
using eng::LogLevel;
using eng::Vec3;

constexpr float FRAME = 1.0f / 60.0f;

// Gives a mono clip of constant 0.5 samples at 1000 samples per second. The low rate keeps long
// clips small: 0.3 s takes 300 samples and the 30 s clip 30000.
std::unique_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    const int rate = 1000;
    return AudioClip::Create(name, 1, rate,
                             std::vector<float>(static_cast<size_t>(seconds * rate), 0.5f));
}

class SoundManagerTest : public eng::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Audio::UseNullDevice();
        eng::AudioListener::SetVolume(1.0f);
        for (const char* n : {"attack_1", "attack_2", "attack_3", "step", "long"})
            clips.push_back(Clip(n, std::string(n) == "long" ? 30.0f : 0.3f));
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::Audio::UseNullDevice();
    }

    // Looks a clip up by its name. An unknown name gives nullptr, which inside a preset counts as
    // an empty clip and is reported as an error when played.
    const AudioClip* C(const char* name) const {
        for (const auto& c : clips)
            if (c->name() == name) return c.get();
        return nullptr;
    }
    // The numbers are minimum and maximum volume, then minimum and maximum pitch. The three
    // presets cover different cases: ranges for both, a fixed volume with a varying pitch, and a
    // long clip with nothing random.
    std::vector<SoundPreset> Presets() const {
        return {
            {"BladeAttack", {C("attack_1"), C("attack_2"), C("attack_3")}, 0.2f, 0.9f, 0.9f, 1.1f},
            {"SchoolLoafersProtagonist", {C("step")}, 0.5f, 0.5f, 0.8f, 1.2f},
            {"Long", {C("long")}, 1.0f, 1.0f, 1.0f, 1.0f},
        };
    }

    // A manager woken with `configure` applied first (fields are read at Awake).
    template <typename Fn>
    SoundManager* Make(Fn&& configure, const char* name = "SoundManager") {
        // Holds Awake back until the batch is destroyed at the end of this function. The fields
        // are therefore filled in before the manager reads them, and the caller gets a manager
        // that is already awake.
        eng::AwakeBatch batch;
        auto* m = eng::CreateGameObject(name)->AddComponent<SoundManager>();
        m->presets = Presets();
        m->sfxGroup = &sfx;
        // Runs after the defaults are set, so a test can override them or append to the preset
        // list.
        configure(*m);
        return m;
    }
    SoundManager* Make() {
        return Make([](SoundManager&) {});
    }

    // Music: two sources on children of the manager and a playlist of tracks of these lengths.
    SoundManager* MakeWithMusic(const std::vector<float>& lengths, float fade) {
        // The clips are held by unique_ptr, so the raw pointers given to the playlist stay valid
        // when the vector grows.
        for (size_t i = 0; i < lengths.size(); ++i)
            tracks.push_back(Clip("track" + std::to_string(i), lengths[i]));
        return Make([&](SoundManager& m) {
            // Looping over the addresses of the two source members lets one body create and assign
            // both.
            for (AudioSource** s : {&m.musicSourceA, &m.musicSourceB}) {
                *s = eng::CreateGameObject("Music", &m.transform())->AddComponent<AudioSource>();
                (*s)->loop = true;  // set-up switches looping off
            }
            // Takes everything in the fixture's track list, so a second call within one test would
            // list the earlier tracks again.
            for (const auto& t : tracks) m.musicTracks.push_back(t.get());
            m.musicGroup = &music;
            m.fadeDuration = fade;
        });
    }

    // Looked up on each call instead of being stored, because some tests switch to a null device
    // again half-way. It needs the null device to be the active one.
    eng::NullAudioDevice& Null() { return *eng::Audio::Null(); }
    // Counts music starts as well as effects.
    int64_t Plays() { return Null().playCount(); }

    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<std::unique_ptr<AudioClip>> tracks;
    eng::AudioMixerGroup sfx{"SFX", 1.0f};
    // The volume differs from 1 so that the group's share shows in a gain: a source at 0.5 comes
    // out at 0.25.
    eng::AudioMixerGroup music{"Music", 0.5f};
};

// ---- the throttle --------------------------------------------------------------------------

TEST_F(SoundManagerTest, TwoPlaysOfOnePresetInOneFrameGiveOneSound) {
    SoundManager* m = Make();
    RunFrames(10);
    m->PlaySound2D("BladeAttack");
    // No frame runs between the two calls, so no real time has passed and the second is inside the
    // interval.
    m->PlaySound2D("BladeAttack");
    EXPECT_EQ(Plays(), 1);
    m->PlaySound2D("SchoolLoafersProtagonist");  // another preset has its own record
    EXPECT_EQ(Plays(), 2);
}

TEST_F(SoundManagerTest, TheFirstPlayRightAtTheStartIsNeverThrottled) {
    // The real clock reads 0 and the interval is long: the first play still goes through.
    SoundManager* m = Make([](SoundManager& s) { s.minInterval = 5.0f; });
    // A record that started out as "last played at 0" would drop the first play here, since 0 - 0
    // is less than 5. The check makes sure the clock really stands at 0, where that mistake would
    // show.
    ASSERT_EQ(eng::Time::RealtimeSinceStartup(), 0.0f);
    m->PlaySound2D("BladeAttack");
    m->PlaySound("SchoolLoafersProtagonist", Vec3(1, 0, 0));
    EXPECT_EQ(Plays(), 2);
}

TEST_F(SoundManagerTest, APlayIsDroppedUntilMinIntervalOfRealTimeHasPassed) {
    struct Case {
        int framesLater;
        bool plays;
    };
    // minInterval 0.05 s: 1 and 2 frames (0.017, 0.033 s) are too soon, 4 frames (0.067) are not.
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {4, true}, {30, true}};
    // Three frames are missing from the table on purpose: 3/60 s equals the interval itself, so
    // float rounding would decide the result.
    for (const Case& c : cases) {
        // Each case needs a full reset. A manager left from the case before would make the new one
        // a duplicate that destroys itself, and the play count would carry over.
        eng::test::ResetEngine();
        eng::Audio::UseNullDevice();
        platform = eng::HeadlessPlatform();
        SoundManager* m = Make();
        RunFrames(5);
        m->PlaySound2D("BladeAttack");
        RunFrames(c.framesLater);
        m->PlaySound2D("BladeAttack");
        EXPECT_EQ(Plays(), c.plays ? 2 : 1) << c.framesLater << " frames later";
    }
}

TEST_F(SoundManagerTest, ADroppedPlayDoesNotRestartTheInterval) {
    SoundManager* m = Make();
    RunFrames(5);
    m->PlaySound2D("BladeAttack");  // accepted
    RunFrames(2);
    m->PlaySound2D("BladeAttack");  // dropped, 0.033 s later
    RunFrames(2);
    m->PlaySound2D("BladeAttack");  // 0.067 s after the accepted one
    // If the dropped call had renewed the record, the third call would come just 0.033 s after it,
    // be dropped as well, and leave the count at 1.
    EXPECT_EQ(Plays(), 2);
}

TEST_F(SoundManagerTest, TheThrottleFollowsRealTimeWhileTheGameIsPaused) {
    SoundManager* m = Make();
    RunFrames(5);
    eng::Time::SetTimeScale(0.0f);
    m->PlaySound2D("BladeAttack");
    RunFrames(4);  // no scaled time passes; 0.067 s of real time do
    // Shows that scaled time stood still, so the second play can have passed on real time alone.
    ASSERT_EQ(eng::Time::DeltaTime(), 0.0f);
    m->PlaySound2D("BladeAttack");
    EXPECT_EQ(Plays(), 2);
}

TEST_F(SoundManagerTest, AQuickRepeatIsSofterWithTheSameDrawsAndALoneOnePlaysInFull) {
    SoundManager* m = Make([](SoundManager& s) {
        s.presets[0].repeatWindow = 0.5f;
        s.presets[0].repeatGain = 0.25f;
    });
    struct Case {
        int framesLater;  // after the play before it
        bool softer;
    };
    // 0.5 s is 30 frames: the first play and one a second after the last are lone ones.
    const Case cases[] = {{60, false}, {6, true}, {24, true}, {60, false}, {29, true}};
    for (const Case& c : cases) {
        RunFrames(c.framesLater);
        const eng::Random::State before = eng::Random::GetState();
        eng::Random::IntInclusive(0, 2);
        const float volume = eng::Random::Range(0.2f, 0.9f);
        const float pitch = eng::Random::Range(0.9f, 1.1f);
        const eng::Random::State after = eng::Random::GetState();
        eng::Random::SetState(before);
        m->PlaySound2D("BladeAttack");
        EXPECT_FLOAT_EQ(Null().last()->volume, c.softer ? 0.25f * volume : volume)
            << c.framesLater << " frames later";
        EXPECT_EQ(Null().last()->pitch, pitch);
        const eng::Random::State now = eng::Random::GetState();
        EXPECT_TRUE(std::equal(std::begin(now.s), std::end(now.s), std::begin(after.s)))
            << "the same draws as any play";
    }
}

// ---- the draws -----------------------------------------------------------------------------

TEST_F(SoundManagerTest, ClipVolumeAndPitchAreDrawnInThatOrderFromTheGlobalGenerator) {
    // With no interval the loop can play once per pass without running frames in between.
    SoundManager* m = Make([](SoundManager& s) { s.minInterval = 0.0f; });
    for (int i = 0; i < 20; ++i) {
        // The expected values are drawn first and the generator is then put back, so the play
        // draws from the same state. Exact equality then holds only if the manager makes the same
        // draws, with the same bounds, in the same order.
        const eng::Random::State before = eng::Random::GetState();
        const int clip = eng::Random::IntInclusive(0, 2);
        const float volume = eng::Random::Range(0.2f, 0.9f);
        const float pitch = eng::Random::Range(0.9f, 1.1f);
        eng::Random::SetState(before);
        m->PlaySound2D("BladeAttack");
        const eng::PlayRecord& r = *Null().last();
        // Index 0 is the clip named attack_1, hence the added one.
        EXPECT_EQ(r.clipName(), "attack_" + std::to_string(clip + 1)) << i;
        EXPECT_EQ(r.volume, volume) << i;
        EXPECT_EQ(r.pitch, pitch) << i;
    }
}

TEST_F(SoundManagerTest, EqualVolumeBoundsGiveThatVolumeExactlyWithoutADraw) {
    SoundManager* m = Make([](SoundManager& s) { s.minInterval = 0.0f; });
    float lowest = 10, highest = 0;
    for (int i = 0; i < 50; ++i) {
        const eng::Random::State before = eng::Random::GetState();
        // Mirrors the manager's clip pick, which is made for a one-clip list too, so the generator
        // is where the manager's pitch draw finds it.
        eng::Random::IntInclusive(0, 0);
        const float pitch = eng::Random::Range(0.8f, 1.2f);  // no volume draw in between
        eng::Random::SetState(before);
        m->PlaySound("SchoolLoafersProtagonist", Vec3(0.0f));
        EXPECT_EQ(Null().last()->volume, 0.5f);
        EXPECT_EQ(Null().last()->pitch, pitch);
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
    }
    // The pitch range is 0.4 wide; 50 draws have to spread over more than half of it.
    EXPECT_GT(highest - lowest, 0.2f) << "the pitch still varies";
}

TEST_F(SoundManagerTest, VolumeAndPitchStayWithinTheirBoundsAndEveryClipIsPicked) {
    SoundManager* m = Make([](SoundManager& s) { s.minInterval = 0.0f; });
    int picked[3] = {0, 0, 0};
    for (int i = 0; i < 600; ++i) {
        m->PlaySound2D("BladeAttack");
        const eng::PlayRecord& r = *Null().last();
        EXPECT_GE(r.volume, 0.2f);
        EXPECT_LE(r.volume, 0.9f);
        EXPECT_GE(r.pitch, 0.9f);
        EXPECT_LE(r.pitch, 1.1f);
        // The last character of the clip name gives the counter: attack_3 ends in '3', and '3' -
        // '1' is 2.
        ++picked[r.clipName().back() - '1'];
    }
    // An even split of 600 plays is 200 per clip, so 150 leaves ample room for chance while still
    // catching a clip that is rarely picked.
    for (int n : picked) EXPECT_GT(n, 150) << "each of three clips about a third of the time";
}

// ---- the ring of sources -------------------------------------------------------------------

TEST_F(SoundManagerTest, ThePoolIsARingThatReusesTheSourceUsedLongestAgo) {
    SoundManager* m = Make([](SoundManager& s) {
        s.poolSize = 3;
        s.minInterval = 0.0f;
    });
    ASSERT_EQ(m->PoolCount(), 3);
    std::vector<AudioSource*> order;
    for (int i = 0; i < 7; ++i) {
        // Reports the source the next play will take without moving the ring on, so it has to be
        // read before the play.
        order.push_back(m->NextPoolSource());
        m->PlaySound2D("Long");  // 30 s: every source is still playing when it is taken again
    }
    EXPECT_NE(order[0], order[1]);
    EXPECT_NE(order[1], order[2]);
    EXPECT_NE(order[0], order[2]);
    // With three sources the fourth play comes back to the first: order[3] equals order[0], and
    // order[6] equals order[3].
    for (int i = 3; i < 7; ++i) EXPECT_EQ(order[i], order[i - 3]) << i;
    EXPECT_EQ(Plays(), 7) << "a reused source is cut off and restarted";
    for (AudioSource* s : order) {
        EXPECT_EQ(s->gameObject()->name, "PoolAudioSource");
        EXPECT_EQ(s->transform().parent(), &m->transform());
        EXPECT_EQ(s->outputAudioMixerGroup, &sfx);
        EXPECT_FALSE(s->playOnAwake);
    }
    EXPECT_EQ(m->transform().childCount(), 3) << "no source is made after set-up";
}

TEST_F(SoundManagerTest, FlatPlaysStayPutAndPositionalPlaysMoveTheirSource) {
    SoundManager* m = Make([](SoundManager& s) { s.minInterval = 0.0f; });
    // The pool sources are children and move along with the manager. A place away from the origin
    // tells "left where it was" apart from "set to zero".
    m->transform().SetPosition(Vec3(5, 5, 5));
    AudioSource* flat = m->NextPoolSource();
    m->PlaySound2D("BladeAttack");
    EXPECT_EQ(Null().last()->spatialBlend, 0.0f);
    EXPECT_EQ(flat->transform().position(), Vec3(5, 5, 5));
    EXPECT_EQ(Null().last()->position, Vec3(5, 5, 5));

    AudioSource* positional = m->NextPoolSource();
    m->PlaySound("SchoolLoafersProtagonist", Vec3(-3, 0.5f, 12));
    EXPECT_EQ(Null().last()->spatialBlend, 1.0f);
    EXPECT_EQ(Null().last()->position, Vec3(-3, 0.5f, 12));
    EXPECT_EQ(positional->transform().position(), Vec3(-3, 0.5f, 12));
}

// ---- names, duplicates and failures --------------------------------------------------------

TEST_F(SoundManagerTest, UnknownNamesAndPresetsWithoutClipsPlayNothingAndSayNothing) {
    // This preset has no clips at all, which is silent; a list holding a null clip is a different
    // case and is reported.
    SoundManager* m = Make([](SoundManager& s) { s.presets.push_back({"Empty", {}}); });
    eng::test::LogCapture log;
    // The generator is shared by the whole game, so a draw made for a sound that does not play
    // would shift later random results.
    const eng::Random::State before = eng::Random::GetState();
    m->PlaySound2D("NoSuchSound");
    m->PlaySound("Empty", Vec3(1, 2, 3));
    m->PlaySound2D("");
    EXPECT_EQ(Plays(), 0);
    EXPECT_TRUE(log.lines().empty());
    const eng::Random::State after = eng::Random::GetState();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after.s[i], before.s[i]) << "no draw without a sound";
}

// Clips made after the scene's start: nothing is asked for before the third frame, a preset
// plays nothing until its clips are handed over, and the steps stop once the last one says so.
TEST_F(SoundManagerTest, EffectClipsMadeAfterTheFirstFramesArriveStepByStep) {
    int steps = 0, stepsAtFirstFrames = -1;
    SoundManager* m = Make([&](SoundManager& s) {
        s.presets = {{"BladeAttack", {}, 1.0f, 1.0f, 1.0f, 1.0f}};
        s.prepareEffects = [&](SoundManager& self) {
            ++steps;
            if (steps == 1) self.SetPresetClips("BladeAttack", std::vector{C("attack_1")});
            if (steps == 2) self.SetPresetClips("NoSuchPreset", std::vector{C("step")});
            return steps == 3;
        };
    });
    m->PlaySound2D("BladeAttack");
    EXPECT_EQ(Plays(), 0);  // no clips yet
    RunFrames(2);
    stepsAtFirstFrames = steps;
    RunFrames(10);
    EXPECT_EQ(stepsAtFirstFrames, 0);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(m->prepareEffects);
    m->PlaySound2D("BladeAttack");
    ASSERT_EQ(Plays(), 1);
    EXPECT_EQ(Null().last()->clipName(), "attack_1");
    ASSERT_EQ(m->presets.size(), 1u);  // an unknown name adds nothing
    EXPECT_EQ(m->presets[0].clips.size(), 1u);
}

TEST_F(SoundManagerTest, ALaterPresetOfTheSameNameReplacesTheEarlierOne) {
    // Make fills in the default presets before this runs, so the added entry is the later of the
    // two. Its single clip and fixed volume make the outcome certain.
    SoundManager* m = Make([this](SoundManager& s) {
        s.presets.push_back({"BladeAttack", {C("step")}, 0.3f, 0.3f, 1.0f, 1.0f});
    });
    m->PlaySound2D("BladeAttack");
    EXPECT_EQ(Null().last()->clipName(), "step");
    EXPECT_EQ(Null().last()->volume, 0.3f);
}

TEST_F(SoundManagerTest, APresetListingAnEmptyClipPlaysNothingAndSaysSoOnce) {
    SoundManager* m = Make([](SoundManager& s) {
        s.presets.push_back({"Hole", {nullptr}});
        // Otherwise the throttle could drop the second call before it reached the empty clip, and
        // a count of one would prove nothing about the error being said once.
        s.minInterval = 0.0f;
    });
    eng::test::LogCapture log;
    m->PlaySound2D("Hole");
    m->PlaySound2D("Hole");
    EXPECT_EQ(Plays(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "empty clip"), 1);
}

TEST_F(SoundManagerTest, AnEmptyPoolIsReportedAtSetUpAndEveryPlayIsSkipped) {
    // The capture has to exist before Make, because the error is logged while the manager wakes.
    eng::test::LogCapture log;
    SoundManager* m = Make([](SoundManager& s) { s.poolSize = 0; });
    EXPECT_EQ(log.Count(LogLevel::Error, "SoundManager: poolSize is 0"), 1);
    m->PlaySound2D("BladeAttack");
    m->PlaySound("BladeAttack", Vec3(0.0f));
    EXPECT_EQ(Plays(), 0);
    // Callers have to expect nullptr when the pool is empty.
    EXPECT_EQ(m->NextPoolSource(), nullptr);
}

// ---- one instance --------------------------------------------------------------------------

TEST_F(SoundManagerTest, TheFirstManagerRegistersAndALaterOneDestroysItsOwnObject) {
    SoundManager* first = Make();
    EXPECT_EQ(SoundManager::Instance, first);
    SoundManager* second = Make([](SoundManager&) {}, "SecondSoundManager");
    EXPECT_TRUE(second->gameObject()->isDestroyPending());
    EXPECT_EQ(second->PoolCount(), 0) << "the duplicate stops before making its pool";
    RunFrames(1);
    EXPECT_EQ(eng::FindObjectByName("SecondSoundManager"), nullptr);
    EXPECT_EQ(SoundManager::Instance, first);

    // Through the Instance, as gameplay calls it.
    SoundManager::Instance->PlaySound2D("BladeAttack");
    EXPECT_EQ(Plays(), 1);

    eng::Destroy(first->gameObject());
    RunFrames(1);
    EXPECT_EQ(SoundManager::Instance, nullptr);
    SoundManager* next = Make();
    EXPECT_EQ(SoundManager::Instance, next) << "a new level's manager takes the place";
}

// ---- music ---------------------------------------------------------------------------------

// Which music source (0 = A, 1 = B) started which track, as the device saw it.
struct MusicStart {
    int source;
    std::string track;
    double time;
};

// Adds a running log of music starts, read from the device's play records instead of the manager's
// own state.
class MusicTest : public SoundManagerTest {
protected:
    // Runs `frames` frames and collects every music start in them.
    void Watch(SoundManager* m, int frames) {
        // Looks once before the first frame and once after each one, so a track started while the
        // manager woke, at time 0, is collected too.
        for (int f = 0; f <= frames; ++f) {
            for (; seen < Plays(); ++seen) {
                const eng::PlayRecord& r = Null().record(seen);
                // Whatever is not on A's voice is put down to B, so effects must not be played
                // while watching.
                const int source = r.voice == m->musicSourceA->voiceIndex() ? 0 : 1;
                starts.push_back({source, std::string(r.clipName()), r.time});
            }
            if (f < frames) RunFrames(1);
        }
    }
    std::vector<MusicStart> starts;
    // Index of the next play record to read. It is kept between calls so that no start is
    // collected twice, and a test may move it forward to skip earlier plays.
    int64_t seen = 0;
};

TEST_F(MusicTest, ThreeTracksPlayInOrderOnAlternatingSources) {
    SoundManager* m = MakeWithMusic({3.0f, 3.0f, 3.0f}, 1.0f);
    Watch(m, 60 * 12);
    ASSERT_GE(starts.size(), 5u);
    const char* tracksInOrder[] = {"track0", "track1", "track2", "track0", "track1"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(starts[i].track, tracksInOrder[i]) << i;
        EXPECT_EQ(starts[i].source, static_cast<int>(i % 2)) << i << ": A, B, A, B, ...";
    }
    // Every cross-fade begins fadeDuration before its outgoing track ends, so the next track
    // comes in while the last one still plays (a fade begun at the track's end would bring the
    // next in over silence). Waits and fades end on whole frames, so each start may come up to
    // a frame late for every wait and fade before it.
    const double expected[] = {0.0, 2.0, 4.0, 6.0, 8.0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_GE(starts[i].time, expected[i] - 1e-6) << i;
        EXPECT_LE(starts[i].time, expected[i] + 2.0 * i * FRAME + 1e-6) << i;
    }
    EXPECT_EQ(m->musicSourceA->outputAudioMixerGroup, &music);
    EXPECT_FALSE(m->musicSourceA->loop);
    EXPECT_FALSE(m->musicSourceB->loop);
}

TEST_F(MusicTest, HalfWayThroughTheCrossFadeBothSourcesAreAtHalfVolume) {
    SoundManager* m = MakeWithMusic({3.0f, 3.0f}, 1.0f);
    Watch(m, 1);
    while (starts.size() < 2) Watch(m, 1);  // B has just started, the fade's first step ran
    ASSERT_EQ(starts[1].source, 1);
    // One of the fade's 60 steps has run, so B is at 1/60, about 0.017.
    EXPECT_NEAR(m->musicSourceB->volume, FRAME, 1e-4f);
    RunFrames(29);  // 30 frames of the 60-frame fade
    EXPECT_NEAR(m->musicSourceA->volume, 0.5f, 1e-4f);
    EXPECT_NEAR(m->musicSourceB->volume, 0.5f, 1e-4f);
    // The device hears them through the music group (0.5).
    EXPECT_NEAR(Null().Gain(m->musicSourceA->voiceIndex()), 0.25f, 1e-4f);
    EXPECT_NEAR(Null().Gain(m->musicSourceB->voiceIndex()), 0.25f, 1e-4f);
    RunFrames(33);  // the fade is over: A stops, B is at full volume, B is now the one playing
    EXPECT_FALSE(m->musicSourceA->isPlaying());
    // Compared exactly, not approximately: the end of the fade must land on 0 and 1 with no
    // remainder from the steps.
    EXPECT_EQ(m->musicSourceA->volume, 0.0f);
    EXPECT_EQ(m->musicSourceB->volume, 1.0f);
    EXPECT_FALSE(m->IsPlayingA());
    EXPECT_EQ(m->CurrentTrackIndex(), 1);
}

TEST_F(MusicTest, ATrackShorterThanTheFadeWaitsATenthOfASecond) {
    // Length minus fade is 0.5 - 2.0 = -1.5 s, which cannot be waited for, so the shortest wait of
    // 0.1 s applies.
    SoundManager* m = MakeWithMusic({0.5f, 4.0f}, 2.0f);
    // Twelve frames are 0.2 s, enough for the second start at 0.1 s, while the 2 s fade is still
    // running and no third can come.
    Watch(m, 12);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].track, "track1");
    EXPECT_NEAR(starts[1].time, 0.1, 2 * FRAME);
}

TEST_F(MusicTest, MusicGoesOnAtFullVolumeWhileTheGameIsPaused) {
    SoundManager* m = MakeWithMusic({3.0f, 3.0f}, 1.0f);
    eng::Time::SetTimeScale(0.0f);
    RunFrames(60);
    EXPECT_TRUE(m->musicSourceA->isPlaying());
    EXPECT_EQ(m->musicSourceA->volume, 1.0f);
    EXPECT_NEAR(m->musicSourceA->time(), 1.0f, 2 * FRAME);
    seen = Plays();  // from here on, to just before the second change at 4 s
    Watch(m, 60 * 2 + 30);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].track, "track1") << "the cross-fade came on real time";
    EXPECT_TRUE(m->musicSourceB->isPlaying());
    EXPECT_EQ(m->musicSourceB->volume, 1.0f);
}

TEST_F(MusicTest, ASingleTrackReplaysCrossFadingBetweenTheTwoSources) {
    SoundManager* m = MakeWithMusic({2.0f}, 0.5f);
    // Starts are due at 0, 1.5 and 3.5 s: the first cross-fade comes 0.5 s before the 2 s track
    // ends, the next when the second play ends.
    Watch(m, 60 * 4);
    ASSERT_GE(starts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(starts[i].track, "track0");
        EXPECT_EQ(starts[i].source, static_cast<int>(i % 2));
    }
}

TEST_F(MusicTest, WithoutBothSourcesOrAnyTrackThereIsNoMusicButEffectsPlay) {
    for (int variant = 0; variant < 2; ++variant) {
        eng::test::ResetEngine();
        eng::Audio::UseNullDevice();
        platform = eng::HeadlessPlatform();
        // Comes after the reset, so the previous variant's manager no longer exists when the clip
        // it points to is freed.
        tracks.clear();
        tracks.push_back(Clip("track0", 3.0f));
        SoundManager* m = Make([&](SoundManager& s) {
            s.musicSourceA =
                eng::CreateGameObject("MusicA", &s.transform())->AddComponent<AudioSource>();
            if (variant == 0) {
                s.musicTracks.push_back(tracks[0].get());  // a track, but no source B
            } else {
                s.musicSourceB =  // both sources, but an empty playlist
                    eng::CreateGameObject("MusicB", &s.transform())->AddComponent<AudioSource>();
            }
        });
        // Five seconds, longer than the 3 s track, so a late start or a cross-fade would have
        // shown up.
        RunFrames(300);
        EXPECT_EQ(Plays(), 0) << variant;
        // The music routine must not be left waiting when it has nothing to play.
        EXPECT_EQ(m->RunningRoutineCount(), 0) << variant;
        m->PlaySound2D("BladeAttack");
        EXPECT_EQ(Plays(), 1) << variant;
    }
}

// ---- allocation ----------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> g_counting{false};
// Atomic because the hook runs on whichever thread allocates.
std::atomic<uint64_t> g_allocations{0};
// Called from inside the allocator, so it must not allocate itself. The flag limits the count to
// the measured stretches.
void OnMalloc(const volatile void*, size_t) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
}
// The hooks are installed as a pair; frees are of no interest here.
void OnFree(const volatile void*) {}
#endif

TEST_F(MusicTest, PlayingSoundsAndMusicFramesAllocateNothingInSteadyState) {
#if defined(__SANITIZE_ADDRESS__)
    // A function-local static installs the hooks once per process. Repeating the test would
    // otherwise add a second pair and count each allocation twice.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    ASSERT_TRUE(hooked);
    g_counting = true;
    // The volatile pointer keeps the compiler from removing the unused new and delete. The probe
    // shows that the hook works, so a later count of zero means something.
    char* volatile probe = new char[32];
    delete[] probe;
    g_counting = false;
    ASSERT_GE(g_allocations.load(), 1u) << "the hook counts allocations";
    // With 20 s tracks the first cross-fade is due at 19 s, well after the roughly 10 s this test
    // runs, so the measured frames hold steady playing.
    SoundManager* m = MakeWithMusic({20.0f, 20.0f}, 1.0f);
    RunFrames(5);
    // A first play and a few frames let one-time allocations happen before counting begins.
    m->PlaySound2D("BladeAttack");
    RunFrames(5);
    g_allocations = 0;
    g_counting = true;
    for (int f = 0; f < 600; ++f) {
        m->PlaySound2D("BladeAttack");
        // This name is longer than the usual small-string buffer, so a lookup that built a
        // temporary std::string would be counted.
        m->PlaySound("SchoolLoafersProtagonist", Vec3(static_cast<float>(f), 0, 0));
        m->PlaySound2D("NoSuchSound");
        RunFrames(1);
    }
    // Counting stops before the checks, which may allocate themselves.
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0u);
    // Shows that sounds really played. Even if the throttle lets a preset through on just every
    // fourth frame, two presets give 300 plays, and the warm-up play and the music start come on
    // top.
    EXPECT_GT(Plays(), 300);
#else
    GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
#endif
}

}  // namespace
}  // namespace game

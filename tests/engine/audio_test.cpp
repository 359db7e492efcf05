// audio_test.cpp — clips, WAV reading, the gain rule, sources on the null device, the listener,
// device selection and the OpenAL backend (on OpenAL's silent output driver, when present).
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"         // Required for: AudioStream, AudioClip, SampleFormat
#include "engine/audio/audio_device.h"       // Required for: AudioDevice, Audio, MAX_VOICES
#include "engine/audio/audio_listener.h"     // Required for: AudioListener
#include "engine/audio/audio_mixer.h"        // Required for: AudioMixerGroup
#include "engine/audio/audio_source.h"       // Required for: AudioSource
#include "engine/audio/null_audio_device.h"  // Required for: PlayRecord, NullAudioDevice
#include "engine/core/time.h"                // Required for: Time
#include "engine/render/camera.h"            // Required for: Camera
#include "engine/scene/game_object.h"        // Required for: GameObject, CreateGameObject, Destroy
#include "engine_fixture.h"                  // Required for: LogCapture, EngineTest, RunFrames

namespace eng {
namespace {

// OpenAL's "null" output driver opens without sound hardware and plays into nothing; set before
// the library first initialises, so no test ever reaches a real sound card.
void UseSilentOpenAl() {
    // The last argument, 1, makes setenv replace a value already set in the shell, so a
    // developer's own driver choice cannot leak into the tests.
    setenv("ALSOFT_DRIVERS", "null", 1);
}

// Builds a mono clip of constant level 0.25. The sample count is seconds times rate with any
// fraction cut off, so 1.0 s at the default rate of 1000 gives 1000 samples and the tests can
// reason in round numbers.
std::unique_ptr<AudioClip> MonoClip(const char* name, float seconds, int rate = 1000) {
    return AudioClip::Create(name, 1, rate,
                             std::vector<float>(static_cast<size_t>(seconds * rate), 0.25f));
}

// Each test starts on the null device with the listener at full volume and a one-second clip
// ready. The device and the listener volume are reached through static calls and outlive a test,
// so they are set on the way in and put back on the way out.
class AudioTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Audio::UseNullDevice();
        AudioListener::SetVolume(1.0f);
        clip = MonoClip("beep", 1.0f);
    }
    void TearDown() override {
        EngineTest::TearDown();  // destroys the sources before the device goes
        // A test may have left OpenAL open; going back to the null device keeps the next test from
        // inheriting it.
        Audio::UseNullDevice();
        AudioListener::SetVolume(1.0f);
    }

    // Places the object before adding the component and hands the source the shared one-second
    // clip. The source gets a plain pointer, so a test that assigns another clip has to keep that
    // clip alive itself.
    AudioSource* MakeSource(const char* name = "source", Vec3 at = Vec3(0.0f)) {
        GameObject* o = CreateGameObject(name);
        o->transform().SetPosition(at);
        AudioSource* s = o->AddComponent<AudioSource>();
        s->clip = clip.get();
        return s;
    }
    // Tag and pose are set before the Camera is added, so the object is already complete when the
    // component arrives. Yaw is in degrees about the y axis.
    Camera* MakeMainCamera(Vec3 at, float yawDeg) {
        GameObject* o = CreateGameObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetPositionAndRotation(at, EulerDeg(0, yawDeg, 0));
        return o->AddComponent<Camera>();
    }
    // Valid only while the null device is active: Audio::Null() is a null pointer once OpenAL is
    // open, and this would dereference it. Tests on OpenAL go through Audio::Device() instead.
    NullAudioDevice& Null() { return *Audio::Null(); }

    // Owns the clip that the sources point to. As a fixture member it is destroyed after TearDown
    // has run, so it outlives the sources removed there.
    std::unique_ptr<AudioClip> clip;
};

// ---- clips ---------------------------------------------------------------------------------

TEST(AudioClipTest, ShapesThatAreNotWholeMonoOrStereoFramesAreRefused) {
    struct Case {
        int channels, rate;
        size_t samples;
        const char* fragment;
    };
    // Each row breaks one rule. The three-channel row has 12 samples, which is four whole frames,
    // so only the channel count can refuse it; the last row has 11 samples, which leaves one over
    // when split into pairs.
    const Case cases[] = {
        {0, 1000, 10, "0 channels"},
        {3, 1000, 12, "3 channels"},
        {1, 0, 10, "sample rate 0"},
        {2, 1000, 11, "not whole 2-channel frames"},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so the count of one error below belongs to this row alone.
        test::LogCapture log;
        auto clip = AudioClip::Create("bad", c.channels, c.rate, std::vector<float>(c.samples));
        EXPECT_EQ(clip, nullptr) << c.fragment;
        EXPECT_EQ(log.Count(LogLevel::Error, c.fragment), 1) << c.fragment;
    }
}

TEST(AudioClipTest, LengthCountsFramesAndSixteenBitSamplesScaleToUnit) {
    auto clip = AudioClip::Create(
        "st", 2, 4, std::vector<int16_t>{0, 16384, -32768, 32767, 1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_NE(clip, nullptr);
    // Twelve interleaved samples in two channels make 6 frames, and 6 frames at 4 per second last
    // 1.5 s. Counting samples instead of frames would double both results.
    EXPECT_EQ(clip->samples(), 6);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    // Frame 0, channel 1 is the second value: 16384 / 32768 = 0.5. Frame 1, channel 0 is the
    // third: -32768 / 32768 = -1.
    EXPECT_FLOAT_EQ(clip->GetSample(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(clip->GetSample(1, 0), -1.0f);
    EXPECT_EQ(clip->GetSample(6, 0), 0.0f);  // past the end
    EXPECT_EQ(clip->GetSample(0, 2), 0.0f);  // no third channel
    // Both clips are called "st", so the name cannot tell them apart; the id has to differ for
    // every clip created.
    auto other = AudioClip::Create("st", 2, 4, std::vector<int16_t>(4));
    EXPECT_NE(clip->id(), other->id());
}

// ---- WAV files -----------------------------------------------------------------------------

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    // Low byte first, as RIFF files store numbers: 0x1234 becomes 0x34, 0x12. Shifting by hand
    // gives the same bytes whatever the byte order of the host.
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    // Low half first, so 0x12345678 comes out as 78 56 34 12.
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    // Copies exactly four characters and not the terminator. Shorter tags need padding, which is
    // why the format tag is written with a trailing space.
    b.insert(b.end(), tag, tag + 4);
}

// A WAV file with the given format fields and raw data bytes.
std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, static_cast<uint32_t>(36 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // a chunk the reader has to step over
    // The size field leaves out the pad byte. A reader that moved on by 3 instead of 4 would begin
    // the next chunk on the zero and never recognise "fmt ".
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
    PutTag(b, "fmt ");
    // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    Put32(b, 16);
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second: stereo 32-bit at 22050 Hz gives 22050 * 2 * 32 / 8 = 176400.
    Put32(b, rate * channels * bits / 8);
    // Bytes per frame across all channels, so 8 for stereo 32-bit and 2 for mono 16-bit.
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, bits);
    PutTag(b, "data");
    // The data chunk comes last on purpose: the bad-file test damages it just by shortening the
    // vector.
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(AudioClipTest, WavWithSixteenBitPcmReadsItsSamples) {
    std::vector<uint8_t> data;
    // The cast keeps the two's complement bits, so -16384 is stored as 0xC000 and must read back
    // as -0.5.
    for (int16_t s : {0, 16384, -16384, 32767}) Put16(data, static_cast<uint16_t>(s));
    // Format tag 1 is integer PCM. The 8 data bytes hold four 16-bit mono samples, hence 4 frames.
    const std::vector<uint8_t> file = Wav(1, 1, 8000, 16, data);
    auto clip = AudioClip::ParseWav("w", file.data(), file.size(), "w.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->format(), SampleFormat::Int16);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_FLOAT_EQ(clip->GetSample(1), 0.5f);
    EXPECT_FLOAT_EQ(clip->GetSample(2), -0.5f);
}

TEST(AudioClipTest, WavWithStereoFloatsReadsBothChannels) {
    std::vector<uint8_t> data;
    for (float f : {0.25f, -0.75f, 1.0f, 0.5f}) {
        uint32_t bits;
        // Copies the float's bit pattern into an integer so that Put32 can write it low byte
        // first; a plain conversion would turn 0.25 into 0.
        std::memcpy(&bits, &f, 4);
        Put32(data, bits);
    }
    // Format tag 3 is IEEE float. Four values in two channels make 2 frames, ordered left, right,
    // left, right.
    const std::vector<uint8_t> file = Wav(3, 2, 22050, 32, data);
    auto clip = AudioClip::ParseWav("w", file.data(), file.size(), "w.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->format(), SampleFormat::Float32);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_FLOAT_EQ(clip->GetSample(0, 1), -0.75f);
    EXPECT_FLOAT_EQ(clip->GetSample(1, 0), 1.0f);
}

TEST(AudioClipTest, BadWavFilesAreRefusedWithOneLineNamingTheFileAndTheFault) {
    const std::vector<uint8_t> pcm(8, 0);
    std::vector<uint8_t> truncated = Wav(1, 1, 8000, 16, pcm);
    truncated.resize(truncated.size() - 4);  // the data chunk says 8 bytes, 4 are there
    std::vector<uint8_t> noData = Wav(1, 1, 8000, 16, {});
    // With empty data the file ends in the data chunk's tag and size, 4 + 4 bytes, so cutting 8
    // leaves a well-formed file that simply has no such chunk.
    noData.resize(noData.size() - 8);  // drop the data chunk header
    struct Case {
        std::vector<uint8_t> bytes;
        const char* fragment;
    };
    // Rows are built so that only the named fault applies. The six-channel row carries 12 bytes,
    // which is one whole 16-bit frame, so the channel count is the only thing to object to.
    const Case cases[] = {
        {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE file"},
        {Wav(1, 1, 8000, 8, pcm), "only 16-bit PCM and 32-bit float"},
        {Wav(1, 6, 8000, 16, std::vector<uint8_t>(12, 0)), "6 channels"},
        {Wav(1, 1, 0, 16, pcm), "sample rate 0"},
        {truncated, "runs past the end"},
        {noData, "no data chunk"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(AudioClip::ParseWav("w", c.bytes.data(), c.bytes.size(), "sfx/w.wav"), nullptr)
            << c.fragment;
        // ASSERT rather than EXPECT, because the next two checks index the first line and would
        // read past an empty list.
        ASSERT_EQ(log.lines().size(), 1u) << c.fragment;
        EXPECT_NE(log.lines()[0].text.find("sfx/w.wav"), std::string::npos) << c.fragment;
        EXPECT_NE(log.lines()[0].text.find(c.fragment), std::string::npos) << log.lines()[0].text;
    }
}

TEST(AudioClipTest, LoadWavReadsAFileAndNamesTheClipAfterIt) {
    // A writable array, not a pointer to a literal, because mkstemp replaces the X characters in
    // place and the new name is used below.
    char path[] = "/tmp/mf_audio_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> data;
    for (int16_t s : {100, -100}) Put16(data, static_cast<uint16_t>(s));
    const std::vector<uint8_t> file = Wav(1, 1, 11025, 16, data);
    ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    auto clip = AudioClip::LoadWav(path);
    // Removed before the first check on the clip, so a failed assertion leaves no file behind.
    std::remove(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), std::string(path).substr(5));  // "mf_audio_XXXXXX" without "/tmp/"
    EXPECT_EQ(clip->samples(), 2);

    // Starts capturing only now, so the messages counted come from the failed open and not from
    // the load above.
    test::LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/dir/x.wav"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/dir/x.wav: cannot open"), 1);
}

// ---- the gain rule -------------------------------------------------------------------------

TEST(AudioGainTest, VolumeGroupListenerAndDistanceMultiply) {
    struct Case {
        float volume, group, listener, blend, distance;
        float expected;
        const char* what;
    };
    // All rows use minDistance 1 and maxDistance 10. At 4 m the distance factor is 1 / 4; a blend
    // of 0.5 mixes it evenly with the flat factor, 0.5 * 1 + 0.5 * 0.25 = 0.625. At 50 m the
    // distance is held at 10, giving 0.1.
    const Case cases[] = {
        {0.8f, 1.0f, 1.0f, 0.0f, 100.0f, 0.8f, "flat: distance does not matter"},
        {0.8f, 0.5f, 1.0f, 0.0f, 0.0f, 0.4f, "group gain"},
        {0.8f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, "muted listener"},
        {1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, "inside minDistance: full"},
        {1.0f, 1.0f, 1.0f, 1.0f, 4.0f, 0.25f, "positional at 4 m: 1/4"},
        {1.0f, 1.0f, 1.0f, 1.0f, 50.0f, 0.1f, "beyond maxDistance: no further fade"},
        {1.0f, 1.0f, 1.0f, 0.5f, 4.0f, 0.625f, "half blend: half way to 1/4"},
        {-1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, "negative volume is silence"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(
            Audio::ComputeGain(c.volume, c.group, c.listener, c.blend, c.distance, 1.0f, 10.0f),
            c.expected, 1e-6f)
            << c.what;
    // Dividing minDistance by distance would give 0 here; the expected result is full gain, so a
    // zero minDistance means no fading at all.
    EXPECT_FLOAT_EQ(Audio::ComputeGain(1, 1, 1, 1, 3.0f, 0.0f, 10.0f), 1.0f)
        << "a zero minDistance does not divide by zero";
}

// ---- sources on the null device ------------------------------------------------------------

TEST_F(AudioTest, PlayRecordsClipVolumePitchBlendPositionAndRealTime) {
    // Moves the clock on first, so a play record whose time was never filled in would not match.
    RunFrames(3);
    AudioSource* s = MakeSource("s", Vec3(1, 2, 3));
    s->volume = 0.6f;
    s->pitch = 1.25f;
    s->spatialBlend = 1.0f;
    s->Play();
    // Stops the test here if nothing was recorded, since the next line dereferences the last
    // record.
    ASSERT_EQ(Null().playCount(), 1);
    const PlayRecord& r = *Null().last();
    EXPECT_EQ(r.clipName(), "beep");
    EXPECT_FLOAT_EQ(r.volume, 0.6f);
    EXPECT_FLOAT_EQ(r.pitch, 1.25f);
    EXPECT_FLOAT_EQ(r.spatialBlend, 1.0f);
    EXPECT_EQ(r.position, Vec3(1, 2, 3));
    // Near-exact equality works because no frame runs between Play and this check; it relies on
    // the clock standing still within a frame.
    EXPECT_DOUBLE_EQ(r.time, Time::RealtimePrecise());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->voiceIndex(), r.voice);
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrOnAnInactiveOrDisabledSource) {
    AudioSource* none = MakeSource("none");
    none->clip = nullptr;
    none->Play();
    AudioSource* inactive = MakeSource("inactive");
    inactive->gameObject()->SetActive(false);
    inactive->Play();
    AudioSource* disabled = MakeSource("disabled");
    disabled->SetEnabled(false);
    disabled->Play();
    // One shared count covers all three sources: a refused Play must leave no record on the device
    // either.
    EXPECT_EQ(Null().playCount(), 0);
    EXPECT_FALSE(none->isPlaying() || inactive->isPlaying() || disabled->isPlaying());
}

TEST_F(AudioTest, AClipEndsOnRealTimeAtItsPitchAndGivesItsVoiceBack) {
    AudioSource* s = MakeSource();
    s->pitch = 2.0f;  // the one-second clip lasts half a second
    s->Play();
    Time::SetTimeScale(0.0f);  // scaled time stands still; sound does not
    RunFrames(15);             // 0.25 s
    EXPECT_TRUE(s->isPlaying());
    // 15 frames at 60 per second are 0.25 s of real time, and at pitch 2 that moves 0.5 s through
    // the clip. time() is the position in the clip, not the time elapsed.
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    // 31 frames in all make 0.517 s, or 1.03 s of clip at double speed, just past its end.
    RunFrames(16);  // 0.517 s
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->voiceIndex(), -1);
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, ALoopingSourceStartsOverInsteadOfEnding) {
    AudioSource* s = MakeSource();
    s->loop = true;
    s->Play();
    RunFrames(90);  // 1.5 s of a 1 s clip
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    // The loop wraps inside the voice: 1.5 s into a 1 s clip is position 0.5, with no second play
    // recorded.
    EXPECT_EQ(Null().playCount(), 1);
}

TEST_F(AudioTest, PlayOnAPlayingSourceRestartsItOnTheSameVoice) {
    AudioSource* s = MakeSource();
    s->Play();
    RunFrames(30);
    const int voice = s->voiceIndex();
    s->Play();
    EXPECT_EQ(s->voiceIndex(), voice);
    EXPECT_EQ(s->time(), 0.0f);
    // A restart keeps the voice but still counts as a new play.
    EXPECT_EQ(Null().playCount(), 2);
}

TEST_F(AudioTest, StopDisableAndDestroyEachSilenceTheSourceAndFreeItsVoice) {
    // Starting at 3 leaves exactly three voices free for the sources below, so any voice that is
    // not given back shows up as a failed play at the end.
    for (int i = 3; i < AudioDevice::MAX_VOICES; ++i) MakeSource("busy")->Play();
    AudioSource* stopped = MakeSource("stopped");
    AudioSource* disabled = MakeSource("disabled");
    AudioSource* destroyed = MakeSource("destroyed");
    for (AudioSource* s : {stopped, disabled, destroyed}) s->Play();
    // Read before Destroy, because the component must not be touched afterwards; the device is
    // then asked about the voice by its index.
    const int destroyedVoice = destroyed->voiceIndex();
    stopped->Stop();
    disabled->SetEnabled(false);
    Destroy(destroyed->gameObject());
    RunFrames(1);
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_FALSE(disabled->isPlaying());
    EXPECT_FALSE(Null().IsPlaying(destroyedVoice));
    // Every other voice is still busy: the three new sources play only on the freed ones.
    for (int i = 0; i < 3; ++i) {
        AudioSource* s = MakeSource("again");
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << i;
    }
}

TEST_F(AudioTest, PlayOnAwakeStartsTheSourceWhenItIsEnabled) {
    GameObject* o = CreateGameObject("auto");
    // Inactive while it is being set up. On an active object the component would be enabled before
    // its clip and playOnAwake were assigned.
    o->SetActive(false);
    AudioSource* s = o->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->playOnAwake = true;
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, MuteSilencesWhatTheDeviceAppliesFromTheNextFrame) {
    AudioMixerGroup group{"SFX", 0.5f};
    AudioSource* s = MakeSource();
    s->volume = 0.8f;
    s->outputAudioMixerGroup = &group;
    s->Play();
    RunFrames(1);
    // Source volume times group volume: 0.8 * 0.5 = 0.4, with the listener at 1.
    EXPECT_FLOAT_EQ(Null().Gain(s->voiceIndex()), 0.4f);
    AudioListener::SetVolume(0.0f);
    RunFrames(1);
    EXPECT_EQ(Null().Gain(s->voiceIndex()), 0.0f);
    EXPECT_TRUE(s->isPlaying()) << "muted sounds go on playing";
    AudioListener::SetVolume(1.0f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Null().Gain(s->voiceIndex()), 0.4f);
}

TEST_F(AudioTest, VolumePitchAndGroupChangesReachTheDeviceEveryFrame) {
    AudioMixerGroup group{"Music", 1.0f};
    AudioSource* s = MakeSource();
    s->outputAudioMixerGroup = &group;
    s->Play();
    // Changed after Play, so these values reach the device only through the frame update. The gain
    // becomes 0.3 * 0.5 = 0.15.
    s->volume = 0.3f;
    s->pitch = 0.5f;
    group.volume = 0.5f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(Null().Gain(s->voiceIndex()), 0.15f);
    EXPECT_FLOAT_EQ(Null().Pitch(s->voiceIndex()), 0.5f);
    s->volume = 7.0f;  // clamped to 1
    RunFrames(1);
    // The volume of 7 counts as 1, leaving the group's 0.5.
    EXPECT_FLOAT_EQ(Null().Gain(s->voiceIndex()), 0.5f);
}

TEST_F(AudioTest, PositionalSourcesAreHeardRelativeToTheMainCamera) {
    // The camera at (10, 0, 0) faces +x (yaw 90): a source 4 m further along +x is 4 m ahead.
    MakeMainCamera(Vec3(10, 0, 0), 90.0f);
    AudioSource* ahead = MakeSource("ahead", Vec3(14, 0, 0));
    ahead->spatialBlend = 1.0f;
    AudioSource* flat = MakeSource("flat", Vec3(14, 0, 0));
    flat->spatialBlend = 0.0f;
    ahead->Play();
    flat->Play();
    RunFrames(1);
    const Vec3 rel = Null().Relative(ahead->voiceIndex());
    EXPECT_NEAR(rel.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rel.z, 4.0f, 1e-4f);
    EXPECT_NEAR(Null().Gain(ahead->voiceIndex()), 0.25f, 1e-5f);
    // A source with no spatial blend is placed at the listener itself, so it is neither panned nor
    // faded by its 4 m distance.
    EXPECT_EQ(Null().Relative(flat->voiceIndex()), Vec3(0.0f));
    EXPECT_FLOAT_EQ(Null().Gain(flat->voiceIndex()), 1.0f);

    // The source moves to the camera's right, 2 m away.
    ahead->transform().SetPosition(Vec3(10, 0, -2));
    RunFrames(1);
    // Facing +x, the camera has -z on its right, so an offset of -2 in world z becomes +2 in the
    // listener's x, and the gain is 1 / 2.
    EXPECT_NEAR(Null().Relative(ahead->voiceIndex()).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Null().Gain(ahead->voiceIndex()), 0.5f, 1e-5f);
}

TEST_F(AudioTest, AListenerComponentIsHeardFromBeforeTheMainCamera) {
    MakeMainCamera(Vec3(100, 0, 0), 0.0f);
    GameObject* ears = CreateGameObject("Ears");
    ears->AddComponent<AudioListener>();
    AudioSource* s = MakeSource("s", Vec3(0, 0, 2));
    s->spatialBlend = 1.0f;
    s->Play();
    RunFrames(1);
    EXPECT_NEAR(Null().Gain(s->voiceIndex()), 0.5f, 1e-5f);  // 2 m from the ears at the origin
    ears->SetActive(false);
    RunFrames(1);
    // With the component inactive, hearing falls back to the camera, about 100 m away, where the
    // gain is near 1 / 100. The bound of 0.02 tells that clearly from the 0.5 heard at the ears.
    EXPECT_LT(Null().Gain(s->voiceIndex()), 0.02f);  // ~100 m from the camera
}

TEST_F(AudioTest, WhenEveryVoiceIsBusyANewSoundIsSkippedWithOneError) {
    test::LogCapture log;
    for (int i = 0; i < AudioDevice::MAX_VOICES; ++i) MakeSource()->Play();
    AudioSource* extra = MakeSource("extra");
    extra->Play();
    MakeSource("another")->Play();
    EXPECT_FALSE(extra->isPlaying());
    // Skipped sounds are not recorded, so the count stops at the number of voices.
    EXPECT_EQ(Null().playCount(), AudioDevice::MAX_VOICES);
    // Two plays were turned away but only one error is expected: the message must not repeat for
    // each skipped sound.
    EXPECT_EQ(log.Count(LogLevel::Error, "every device voice is busy"), 1);
}

// ---- devices -------------------------------------------------------------------------------

TEST_F(AudioTest, WithoutASoundDeviceTheNullDeviceTakesOverWithOneWarning) {
    UseSilentOpenAl();
    test::LogCapture log;
    // False means no real device was opened, not that audio is unusable: the null device is
    // already in place when the call returns.
    EXPECT_FALSE(Audio::OpenDevice("moonforge-no-such-device"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "no sound device could be opened"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(Audio::HasRealDevice());
    ASSERT_NE(Audio::Null(), nullptr);
    AudioSource* s = MakeSource();
    s->Play();
    EXPECT_EQ(Null().playCount(), 1) << "the game goes on, recording what it plays";
}

TEST_F(AudioTest, OpenAlPlaysAndAppliesTheGainTheServiceComputes) {
    UseSilentOpenAl();
    if (!Audio::OpenDevice(nullptr)) GTEST_SKIP() << "no OpenAL in this build or no null driver";
    ASSERT_TRUE(Audio::HasRealDevice());
    EXPECT_EQ(Audio::Null(), nullptr);
    // 44100 samples in two channels are 22050 frames, one second at this rate, so the clip is
    // still playing during the checks.
    auto stereo = AudioClip::Create("stereo", 2, 22050, std::vector<int16_t>(44100, 1000));
    AudioSource* s = MakeSource();
    s->volume = 0.5f;
    s->Play();
    AudioSource* s2 = MakeSource("stereo");
    s2->clip = stereo.get();
    s2->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s2->isPlaying());
    EXPECT_NE(s->voiceIndex(), s2->voiceIndex());
    // Read before any frame has run, so Play itself must already have applied the volume.
    EXPECT_NEAR(Audio::Device().Gain(s->voiceIndex()), 0.5f, 1e-6f);
    AudioListener::SetVolume(0.0f);
    RunFrames(1);
    EXPECT_EQ(Audio::Device().Gain(s->voiceIndex()), 0.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // the clip is already uploaded; it plays again from its buffer
    EXPECT_TRUE(s->isPlaying());
    Audio::UseNullDevice();  // closing stops every voice
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->voiceIndex(), -1);
}

// ---- streamed clips ------------------------------------------------------------------------

// A stereo stream whose frame f holds f (mod 32768) in both channels; it notes what it renders.
struct CountingStream : AudioStream {
    // Points to a list owned by the test. The clip owns the stream, so the list has to be declared
    // before the clip and thereby outlive it.
    std::vector<std::pair<int64_t, int>>* renders;
    explicit CountingStream(std::vector<std::pair<int64_t, int>>* r) : renders(r) {}
    void Render(int64_t first, int count, int16_t* out) override {
        // Notes the request in frames, not samples; the buffer holds two samples for each frame.
        renders->push_back({first, count});
        for (int i = 0; i < count; ++i)
            out[2 * i] = out[2 * i + 1] = static_cast<int16_t>((first + i) % 32768);
    }
};

TEST(AudioClipTest, AStreamedClipRendersOnlyTheFramesReadAndSilenceOutsideIt) {
    std::vector<std::pair<int64_t, int>> renders;
    auto c =
        AudioClip::CreateStreamed("s", 2, 22050, 100, std::make_unique<CountingStream>(&renders));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->streamed());
    EXPECT_EQ(c->samples(), 100);
    EXPECT_TRUE(renders.empty()) << "nothing is made until it is read";
    int16_t out[2 * 20];
    // Frames 90 to 99 exist and 100 to 109 do not, so the stream is asked for 10 frames and the
    // clip fills the other 10 with zeros.
    c->ReadPcm16(90, 20, out);  // runs past the end
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0], std::make_pair(int64_t{90}, 10));
    EXPECT_EQ(out[0], 90);
    // The right channel of the tenth frame read, which is clip frame 99, the last one.
    EXPECT_EQ(out[2 * 9 + 1], 99);
    EXPECT_EQ(out[2 * 10], 0) << "past the end is silence";
    EXPECT_FLOAT_EQ(c->GetSample(7, 1), 7 / 32768.0f);
    EXPECT_EQ(AudioClip::CreateStreamed("none", 2, 22050, 100, nullptr), nullptr);
    EXPECT_EQ(
        AudioClip::CreateStreamed("odd", 3, 22050, 100, std::make_unique<CountingStream>(&renders)),
        nullptr);
}

TEST_F(AudioTest, TheNullDevicePlaysAStreamedClipForItsLengthWithoutRenderingIt) {
    std::vector<std::pair<int64_t, int>> renders;
    auto music = AudioClip::CreateStreamed("music", 2, 1000, 500,
                                           std::make_unique<CountingStream>(&renders));
    AudioSource* s = MakeSource();
    s->clip = music.get();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Null().last()->clipName(), "music");
    RunFrames(60);  // a second of frames: the half-second clip has ended
    EXPECT_FALSE(s->isPlaying());
    // The null device needs only the length, 500 frames at 1000 per second, to know when the clip
    // ends, so the stream is never asked for sound.
    EXPECT_TRUE(renders.empty());
}

TEST_F(AudioTest, OpenAlStreamsAClipInBlocksAndLoopsItByRenderingItsStartAgain) {
    UseSilentOpenAl();
    if (!Audio::OpenDevice(nullptr)) GTEST_SKIP() << "no OpenAL in this build or no null driver";
    std::vector<std::pair<int64_t, int>> renders;
    auto music = AudioClip::CreateStreamed("music", 2, 22050, 3000,
                                           std::make_unique<CountingStream>(&renders));
    AudioSource* s = MakeSource();
    s->clip = music.get();
    s->loop = true;
    s->Play();
    ASSERT_TRUE(s->isPlaying());
    // A few blocks queued ahead; at the end of the clip the next block starts it again.
    const std::vector<std::pair<int64_t, int>> ahead = {
        {0, 2048}, {2048, 952}, {0, 2048}, {2048, 952}};
    EXPECT_EQ(renders, ahead);
    EXPECT_GE(Audio::Device().Time(s->voiceIndex()), 0.0f);
    // Two passes are queued, yet the reported time must stay within a single one.
    EXPECT_LT(Audio::Device().Time(s->voiceIndex()), music->length());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());

    // A clip played once ends after its frames, and its voice and stream are free again.
    s->loop = false;
    renders.clear();
    s->Play();
    // Without looping the same clip needs two blocks, and nothing is queued after its end.
    EXPECT_EQ(renders, (std::vector<std::pair<int64_t, int>>{{0, 2048}, {2048, 952}}));
    for (int i = 0; i < 400 && s->isPlaying(); ++i) {
        // OpenAL plays on its own clock, so the test has to wait in real time; RunFrames then lets
        // the engine see that the voice has ended. 400 waits of 10 ms give the 4 s limit.
        usleep(10000);
        RunFrames(1);
    }
    EXPECT_FALSE(s->isPlaying()) << "0.14 s of sound plays out within 4 s";
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Closes the device while the clip and the render list still exist. TearDown does so too, but
    // only after these locals are gone, when a stream still playing would have nothing to write
    // to.
    Audio::UseNullDevice();
}

}  // namespace
}  // namespace eng

// audio_device.h — the device layer behind audio sources, and the audio service that drives it.
//
// An AudioDevice plays clips on a fixed set of voices. The OpenAL backend (desktop and web) maps
// each voice to an AL source created when the device opens; the null device (headless runs, or
// when no sound device can be opened) plays nothing and records what would have played. The
// Audio service owns the device in use, gives voices to playing AudioSources, and once per frame
// (from the sources' LateUpdate) moves the device's clock, hands back finished voices and sends
// every playing source's gain, pitch and listener-relative position. Nothing here includes
// OpenAL.
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"  // Required for: AudioClip
#include "engine/core/mathf.h"        // Required for: Vec3

namespace eng {

class AudioSource;
class NullAudioDevice;

// What a device needs to start or update one voice.
struct VoiceParams {
    float gain = 1;          // volume x group gain x listener volume x distance attenuation
    float pitch = 1;         // playback speed, > 0
    bool loop = false;       // start over at the end
    Vec3 relative{0.0f};     // listener space (x right, y up, z forward) x spatial blend
    float volume = 1;        // the source's own volume (for records)
    float spatialBlend = 0;  // the source's blend (for records)
    Vec3 world{0.0f};        // the source's world position (for records)
};

class AudioDevice {
public:
    static constexpr int MAX_VOICES = 48;  // voices a device offers at most

    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    virtual int voiceCount() const = 0;  // voices 0..voiceCount()-1 exist
    // Starts `clip` on `voice` from its beginning; false when the device cannot.
    virtual bool Start(int voice, const AudioClip& clip, const VoiceParams& p) = 0;
    virtual void Update(int voice, const VoiceParams& p) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual float Time(int voice) const = 0;  // seconds into the clip
    virtual float Gain(int voice) const = 0;  // the gain the device applies now
    // Once per frame, before the updates: the real clock now.
    virtual void Advance(double realClock) { (void)realClock; }
};

class Audio {
public:
    // Opens the system's sound device through OpenAL (`deviceName` null: the default one). When
    // that fails, or the build has no OpenAL, the null device takes over and one warning line
    // says why; the game goes on silent. True when a real device is open.
    static bool OpenDevice(const char* deviceName = nullptr);
    // A fresh null device (headless runs and tests): stops every voice, forgets old records.
    static void UseNullDevice();
    // Closes the device in use; the next sound goes to a fresh null device.
    static void CloseDevice();

    static AudioDevice& Device();    // the device in use (a null device when none was opened)
    static NullAudioDevice* Null();  // the null device in use, or nullptr when a real one is
    static bool HasRealDevice();

    // The frame's device work; runs once per frame however many sources call it.
    static void Update();

    // The gain rule both devices share: volume and group gain and listener volume, times the
    // distance attenuation faded in by the spatial blend. The attenuation is minDistance over the
    // distance clamped to [minDistance, maxDistance] (1 inside minDistance).
    static float ComputeGain(float volume, float groupGain, float listenerVolume,
                             float spatialBlend, float distance, float minDistance,
                             float maxDistance);

private:
    friend class AudioSource;
    static void StartVoice(AudioSource& src);
    static void StopVoice(AudioSource& src);
    static void ReleaseAll();
    static void Replace(AudioDevice* device, bool real);
};

}  // namespace eng

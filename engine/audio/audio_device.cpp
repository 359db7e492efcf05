// audio_device.cpp — the audio service: the device in use, the voice owners, the frame update.
#include "engine/audio/audio_device.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/audio_listener.h"     // Required for: AudioListener
#include "engine/audio/audio_source.h"       // Required for: AudioSource
#include "engine/audio/null_audio_device.h"  // Required for: NullAudioDevice
#include "engine/audio/openal_device.h"      // Required for: OpenOpenAlDevice
#include "engine/core/log.h"                 // Required for: Log
#include "engine/core/time.h"                // Required for: Time
#include "engine/render/camera.h"            // Required for: Camera
#include "engine/scene/game_object.h"

namespace eng {

namespace {

// Routes playing sources to the voices of one global device and keeps their sound parameters
// current. StartVoice claims a voice, Update refreshes or reclaims it once per frame, and
// StopVoice gives it back early. The owner table and each source's voice_ mirror each other, so
// code that changes one must change the other. Replacing the device first releases every voice, so
// no source keeps an index into a device that is gone.
constexpr float MIN_PITCH = 0.01f;  // devices refuse a pitch of 0 or below

// Plain globals without destructors: sources destroyed during exit may still ask for them.
AudioDevice* g_device = nullptr;                 // owned; a null device until one is opened
bool g_real = false;                             // g_device is a real (OpenAL) device
AudioSource* g_owners[AudioDevice::MAX_VOICES];  // the source playing on each voice
uint64_t g_lastFrame = UINT64_MAX;               // frame of the last Update

// Creates a silent device on first need, so callers get a usable reference before any device is
// opened and again after CloseDevice.
AudioDevice& EnsureDevice() {
    if (!g_device) g_device = new NullAudioDevice();
    return *g_device;
}

struct ListenerPose {
    Vec3 position{0.0f};        // world
    Quat rotation{1, 0, 0, 0};  // world; forward is +z
};

// An active, enabled listener wins; a disabled one falls through to the main camera. With neither,
// the pose is the world origin with no rotation.
ListenerPose CurrentListener() {
    const Transform* t = nullptr;
    if (AudioListener* l = AudioListener::active(); l && l->isActiveAndEnabled())
        t = &l->transform();
    else if (Camera* cam = Camera::main())
        t = &cam->transform();
    if (!t) return {};
    return {t->position(), t->rotation()};
}

VoiceParams ParamsFor(const AudioSource& src, const ListenerPose& listener) {
    VoiceParams p;
    p.volume = Clamp01(src.volume);
    p.pitch = std::max(src.pitch, MIN_PITCH);
    p.loop = src.loop;
    p.spatialBlend = Clamp01(src.spatialBlend);
    p.world = src.transform().position();
    // The inverse rotation turns the world offset into the listener's own axes, so a source
    // straight ahead lies on +z whichever way the listener faces.
    const Vec3 rel = glm::inverse(listener.rotation) * (p.world - listener.position);
    // Blending pulls the position toward the listener, and a blend of 0 puts it exactly there. The
    // gain below still uses the unscaled distance: at 10 units and blend 0.5 the relative position
    // is 5 away, but attenuation is computed for 10.
    p.relative = rel * p.spatialBlend;
    const float group = src.outputAudioMixerGroup ? src.outputAudioMixerGroup->volume : 1.0f;
    p.gain = Audio::ComputeGain(p.volume, group, AudioListener::volume(), p.spatialBlend,
                                glm::length(rel), src.minDistance, src.maxDistance);
    return p;
}

// Returns the lowest unowned voice, or -1 when all are taken. The smaller of the two limits keeps
// the index valid for both the device and the owner table.
int FreeVoice(const AudioDevice& d) {
    const int n = std::min(d.voiceCount(), static_cast<int>(AudioDevice::MAX_VOICES));
    for (int i = 0; i < n; ++i)
        if (!g_owners[i]) return i;
    return -1;
}

}  // namespace

// Attenuation is minDistance / distance, held at 1 inside minDistance and constant beyond
// maxDistance. With limits 2 and 10, a distance of 4 gives 0.5 and 50 gives 0.2, so distance alone
// never silences a sound. A blend of 0.5 turns that 0.5 into 0.75.
float Audio::ComputeGain(float volume, float groupGain, float listenerVolume, float spatialBlend,
                         float distance, float minDistance, float maxDistance) {
    float attenuation = 1.0f;
    // A minDistance of 0 or less switches attenuation off, which also avoids dividing zero by
    // zero.
    if (minDistance > 0) {
        // The upper bound is raised to minDistance when it is smaller, because std::clamp requires
        // ordered bounds.
        const float d = std::clamp(distance, minDistance, std::max(maxDistance, minDistance));
        attenuation = minDistance / d;
    }
    const float spatial = 1.0f + (attenuation - 1.0f) * Clamp01(spatialBlend);
    return std::max(volume, 0.0f) * std::max(groupGain, 0.0f) * std::max(listenerVolume, 0.0f) *
           spatial;
}

// Clears both sides of each pairing, so a later StopVoice on one of these sources returns at once
// instead of stopping a voice on the next device.
void Audio::ReleaseAll() {
    for (int i = 0; i < AudioDevice::MAX_VOICES; ++i) {
        if (!g_owners[i]) continue;
        if (g_device) g_device->Stop(i);
        g_owners[i]->voice_ = -1;
        g_owners[i] = nullptr;
    }
}

// Takes ownership of device, which may be null. The voices must be released before the delete,
// since stopping them calls the old device. Resetting the frame marker lets Update run for the new
// device even in a frame already handled.
void Audio::Replace(AudioDevice* device, bool real) {
    ReleaseAll();
    delete g_device;
    g_device = device;
    g_real = real;
    g_lastFrame = UINT64_MAX;
}

// A failed open also discards the device used until now and falls back to the silent one; the
// return value tells which happened.
bool Audio::OpenDevice(const char* deviceName) {
    std::string error;
    std::unique_ptr<AudioDevice> d = audio_detail::OpenOpenAlDevice(deviceName, error);
    if (!d) {
        Log::Warning("Audio: no sound device could be opened ({0}); the game runs silent", error);
        Replace(new NullAudioDevice(), false);
        return false;
    }
    Replace(d.release(), true);
    return true;
}

void Audio::UseNullDevice() {
    Replace(new NullAudioDevice(), false);
}

void Audio::CloseDevice() {
    Replace(nullptr, false);
}

AudioDevice& Audio::Device() {
    return EnsureDevice();
}

// The cast relies on g_real being false only while the device is a NullAudioDevice or not yet
// created.
NullAudioDevice* Audio::Null() {
    return g_real ? nullptr : static_cast<NullAudioDevice*>(&EnsureDevice());
}

bool Audio::HasRealDevice() {
    return g_real;
}

// Requires src.clip to be set, as it is dereferenced here. When no voice is free the source stays
// without one and nothing is queued for later.
void Audio::StartVoice(AudioSource& src) {
    AudioDevice& d = EnsureDevice();
    int v = src.voice_;
    if (v >= 0) {
        d.Stop(v);  // a restart keeps its voice
    } else if ((v = FreeVoice(d)) < 0) {
        Log::ErrorOnce("Audio: every device voice is busy; a sound was skipped");
        return;
    }
    // On failure both sides are cleared, because a restarting source still owns the voice that was
    // just stopped.
    if (!d.Start(v, *src.clip, ParamsFor(src, CurrentListener()))) {
        g_owners[v] = nullptr;
        src.voice_ = -1;
        return;
    }
    g_owners[v] = &src;
    src.voice_ = v;
}

// Does nothing for a source without a voice, so repeated calls are harmless. It tests g_device
// rather than calling EnsureDevice, so stopping never creates a device.
void Audio::StopVoice(AudioSource& src) {
    const int v = src.voice_;
    if (v < 0) return;
    if (g_device) g_device->Stop(v);
    if (v < AudioDevice::MAX_VOICES && g_owners[v] == &src) g_owners[v] = nullptr;
    src.voice_ = -1;
}

// Later calls in the same frame return immediately, so several callers may each trigger it.
void Audio::Update() {
    if (Time::FrameCount() == g_lastFrame) return;
    g_lastFrame = Time::FrameCount();
    AudioDevice& d = EnsureDevice();
    d.Advance(Time::RealtimePrecise());
    // Looked up once, so all voices in this pass are placed against the same pose.
    const ListenerPose listener = CurrentListener();
    for (int i = 0; i < AudioDevice::MAX_VOICES; ++i) {
        AudioSource* src = g_owners[i];
        if (!src) continue;
        if (!d.IsPlaying(i)) {  // the clip ended: the voice goes back
            d.Stop(i);
            src->voice_ = -1;
            g_owners[i] = nullptr;
            continue;
        }
        // Parameters are rebuilt from the source's current fields, so changes to volume, pitch or
        // position reach a playing voice at the next update.
        d.Update(i, ParamsFor(*src, listener));
    }
}

}  // namespace eng

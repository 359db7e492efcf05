// null_audio_device.cpp — voices that keep time without sound, and the play records.
#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/time.h"  // Required for: Time

namespace eng {

// Takes over the voice even if it is still playing; only an out-of-range voice returns false, and
// then no record is written.
bool NullAudioDevice::Start(int voice, const AudioClip& clip, const VoiceParams& p) {
    if (!Valid(voice)) return false;
    Voice& v = voices_[voice];
    v = Voice{};
    v.playing = true;
    v.loop = p.loop;
    v.length = clip.length();
    // Starting from the current clock makes the first Advance count only the time since this
    // start.
    v.clock = Time::RealtimePrecise();
    v.params = p;

    // The count keeps growing while the slot wraps: play 1024 overwrites slot 0.
    PlayRecord& r = records_[playCount_ % MAX_RECORDS];
    // At most 47 characters are copied, leaving room for the terminator.
    const size_t n = std::min(clip.name().size(), sizeof r.clip - 1);
    std::memcpy(r.clip, clip.name().data(), n);
    r.clip[n] = '\0';
    r.volume = p.volume;
    r.gain = p.gain;
    r.pitch = p.pitch;
    r.spatialBlend = p.spatialBlend;
    r.position = p.world;
    r.time = v.clock;
    r.voice = voice;
    ++playCount_;
    return true;
}

void NullAudioDevice::Update(int voice, const VoiceParams& p) {
    if (!Valid(voice)) return;
    voices_[voice].params = p;
    voices_[voice].loop = p.loop;
}

// Clearing the flag is enough, since the getters return zero for a voice that isn't playing.
void NullAudioDevice::Stop(int voice) {
    if (Valid(voice)) voices_[voice].playing = false;
}

bool NullAudioDevice::IsPlaying(int voice) const {
    return Valid(voice) && voices_[voice].playing;
}

float NullAudioDevice::Time(int voice) const {
    return IsPlaying(voice) ? static_cast<float>(voices_[voice].time) : 0.0f;
}

float NullAudioDevice::Gain(int voice) const {
    return IsPlaying(voice) ? voices_[voice].params.gain : 0.0f;
}

float NullAudioDevice::Pitch(int voice) const {
    return IsPlaying(voice) ? voices_[voice].params.pitch : 0.0f;
}

Vec3 NullAudioDevice::Relative(int voice) const {
    return IsPlaying(voice) ? voices_[voice].params.relative : Vec3(0.0f);
}

void NullAudioDevice::Advance(double realClock) {
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        // Elapsed time is scaled by the last sent pitch: 0.5 s at pitch 2 moves 1 s through the
        // clip.
        v.time += (realClock - v.clock) * v.params.pitch;
        v.clock = realClock;
        if (v.time < v.length) continue;
        // Looping keeps the overshoot: 2.5 s into a 2 s clip becomes 0.5. A zero-length clip ends
        // instead, as fmod by zero gives NaN.
        if (v.loop && v.length > 0)
            v.time = std::fmod(v.time, static_cast<double>(v.length));
        else
            v.playing = false;
    }
}

}  // namespace eng

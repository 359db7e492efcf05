// audio_source.cpp — the source component: play, stop, and the per-frame audio update.
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"  // Required for: Audio
#include "engine/scene/game_object.h"

namespace eng {

AudioSource::~AudioSource() {
    Audio::StopVoice(*this);
}

void AudioSource::Play() {
    if (!clip || !enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return;
    Audio::StartVoice(*this);
}

void AudioSource::Stop() {
    Audio::StopVoice(*this);
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && Audio::Device().IsPlaying(voice_);
}

float AudioSource::time() const {
    return voice_ >= 0 ? Audio::Device().Time(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !isPlaying()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// Every source asks; the service does the frame's work for all of them once.
void AudioSource::LateUpdate() {
    Audio::Update();
}

}  // namespace eng

// audio_source.h — a component that plays a clip.
//
// Volume, pitch, spatial blend (0 flat, 1 fully positional at the object), looping, an optional
// mixer group and distance attenuation bounds, read again every frame while playing, so a
// routine may fade a source by writing its volume. Play starts the clip from the beginning on a
// device voice (restarting it when it already plays); the voice is given back when the clip
// ends, on Stop, and when the source is disabled or destroyed.
#pragma once

#include "engine/audio/audio_clip.h"   // Required for: AudioClip
#include "engine/audio/audio_mixer.h"  // Required for: AudioMixerGroup
#include "engine/scene/component.h"    // Required for: Component

namespace eng {

class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;                   // what Play starts; nothing plays without
    float volume = 1.0f;                               // 0..1, clamped when applied
    float pitch = 1.0f;                                // playback speed factor, > 0
    float spatialBlend = 0.0f;                         // 0 flat .. 1 positional
    bool loop = false;                                 // start over at the end
    bool playOnAwake = false;                          // Play when the source becomes enabled
    float minDistance = 1.0f;                          // metres heard at full volume
    float maxDistance = 500.0f;                        // metres beyond which it fades no more
    AudioMixerGroup* outputAudioMixerGroup = nullptr;  // null: no group gain

    ~AudioSource() override;

    // Starts `clip` from its beginning; skipped without a clip or on a disabled source.
    void Play();
    void Stop();
    bool isPlaying() const;
    float time() const;                        // seconds into the clip while playing, else 0
    int voiceIndex() const { return voice_; }  // device voice while playing, else -1

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class Audio;
    int voice_ = -1;  // device voice this source owns, -1 when silent
};

}  // namespace eng

// null_audio_device.h — the device that plays nothing and records what played.
//
// Used headless, in tests, and when no sound device can be opened. Its voices keep time on the
// real clock at their pitch, end when their clip ends (or start over when looping), and apply
// the gain the audio service sends, exactly as a real device would. Every start is kept in a
// ring of the latest MAX_RECORDS plays: clip name, volume, gain, pitch, blend, world position
// and real time. Fixed arrays only: playing allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/audio_device.h"  // Required for: VoiceParams, AudioDevice, MAX_VOICES

namespace eng {

struct PlayRecord {
    char clip[48];       // the clip's name, cut to fit
    float volume;        // the source's volume at the play
    float gain;          // what the device applied at the start
    float pitch;         // playback speed
    float spatialBlend;  // 0 flat .. 1 positional
    Vec3 position;       // the source's world position
    double time;         // real clock at the play
    int voice;           // the voice it played on

    std::string_view clipName() const { return clip; }
};

class NullAudioDevice final : public AudioDevice {
public:
    static constexpr int MAX_RECORDS = 1024;  // plays kept, latest first out

    const char* name() const override { return "null"; }
    int voiceCount() const override { return MAX_VOICES; }
    bool Start(int voice, const AudioClip& clip, const VoiceParams& p) override;
    void Update(int voice, const VoiceParams& p) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    float Time(int voice) const override;
    float Gain(int voice) const override;
    void Advance(double realClock) override;

    int64_t playCount() const { return playCount_; }  // every start since the device was made
    // The i-th play (0 = the first ever); valid for the latest MAX_RECORDS plays.
    const PlayRecord& record(int64_t i) const { return records_[i % MAX_RECORDS]; }
    const PlayRecord* last() const { return playCount_ ? &record(playCount_ - 1) : nullptr; }
    void ClearRecords() { playCount_ = 0; }
    float Pitch(int voice) const;    // the pitch applied now
    Vec3 Relative(int voice) const;  // the listener-relative position applied now

private:
    struct Voice {
        bool playing = false;  // started and not ended or stopped
        bool loop = false;     // starts over at the end
        float length = 0;      // clip seconds
        double time = 0;       // seconds into the clip
        double clock = 0;      // real clock of the last advance
        VoiceParams params;    // as last sent
    };
    bool Valid(int voice) const { return voice >= 0 && voice < MAX_VOICES; }

    Voice voices_[MAX_VOICES];
    PlayRecord records_[MAX_RECORDS] = {};
    int64_t playCount_ = 0;
};

}  // namespace eng

// audio_clip.h — a sound held in memory: samples, channel count, sample rate and a name.
//
// Clips are mono or stereo, with float samples in [-1, 1] or signed 16-bit ones, interleaved
// by frame (left, right, left, ...). Content synthesises them at start-up or loads them from
// WAV files; they live for the run and sources refer to them by pointer. A streamed clip holds
// no samples: its AudioStream renders any stretch of its 16-bit frames on demand, so a long
// piece (the music) costs nothing until a device plays it, and then a few blocks at a time. Each
// clip gets an id that is never reused, so a device can cache its upload without trusting
// addresses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class SampleFormat : uint8_t { Float32, Int16 };

// Renders the frames of a streamed clip on demand. Called on the thread that plays the clip.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Writes frames first..first+count-1 (all inside the clip) to `out`, interleaved 16-bit.
    virtual void Render(int64_t first, int count, int16_t* out) = 0;
    // Starts, where it can run beside the game, any work the first Render would wait for.
    virtual void Prepare() {}
    // Moves that work on by a bounded step on the calling thread (or, where it runs beside the
    // game, checks on it): true once the first Render will not wait. Called once a frame by a
    // player that must not stall a frame for it.
    virtual bool PrepareStep() { return true; }
};

class AudioClip {
public:
    // A clip of interleaved samples; nullptr with an error line when the channel count is not
    // 1 or 2, the rate is not positive or the samples are not whole frames.
    static std::unique_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples);
    static std::unique_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples);
    // A clip of `frames` 16-bit frames that `stream` renders when they are read; nullptr with
    // an error line for a bad shape or no stream.
    static std::unique_ptr<AudioClip> CreateStreamed(std::string name, int channels, int frequency,
                                                     int frames,
                                                     std::unique_ptr<AudioStream> stream);
    // Reads a RIFF WAV file of 16-bit PCM or 32-bit float samples, mono or stereo. nullptr with
    // one error line naming the file and what is wrong when it cannot be read.
    static std::unique_ptr<AudioClip> LoadWav(const std::string& path);
    // The same from bytes in memory; `what` names the source in the error line.
    static std::unique_ptr<AudioClip> ParseWav(std::string name, const uint8_t* data, size_t size,
                                               std::string_view what);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int samples() const { return frames_; }  // frames: samples per channel
    float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
    SampleFormat format() const { return format_; }
    uint32_t id() const { return id_; }

    bool streamed() const { return stream_ != nullptr; }
    // For a streamed clip that is about to play: see AudioStream::Prepare.
    void PrepareStream() const {
        if (stream_) stream_->Prepare();
    }
    // One bounded step of it (see AudioStream::PrepareStep); true for a clip that holds samples.
    bool PrepareStreamStep() const { return !stream_ || stream_->PrepareStep(); }

    // Sample `frame` of `channel` as a float in [-1, 1] (16-bit samples are scaled by 1/32768).
    float GetSample(int frame, int channel = 0) const;
    // Frames first..first+count-1 as interleaved 16-bit samples (rendered for a streamed clip,
    // converted for a float one); frames outside the clip are silence.
    void ReadPcm16(int64_t first, int count, int16_t* out) const;
    const float* floatData() const { return floats_.data(); }   // Float32 clips, else null
    const int16_t* pcm16Data() const { return pcm16_.data(); }  // Int16 clips held, else null

private:
    AudioClip(std::string name, int channels, int frequency, int frames, SampleFormat format);

    std::string name_;                     // shown in logs and play records
    int channels_;                         // 1 or 2
    int frequency_;                        // samples per second per channel
    int frames_;                           // samples per channel
    SampleFormat format_;                  // which of the two arrays holds the samples
    uint32_t id_;                          // unique for the run
    std::vector<float> floats_;            // interleaved, Float32 clips
    std::vector<int16_t> pcm16_;           // interleaved, Int16 clips that hold their samples
    std::unique_ptr<AudioStream> stream_;  // renders a streamed clip's frames, else null
};

}  // namespace eng

// audio_clip.cpp — clip construction and the WAV reader.
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"  // Required for: Log

namespace eng {

namespace {

// Builds clips from float samples, 16-bit samples, a stream or WAV bytes, and reads frames back
// out of them. LoadWav gathers a file's bytes for ParseWav, which walks the chunks and hands
// decoded samples to Create. The Create functions check the shape with ValidShape before the
// private constructor runs, so the readers can rely on one or two channels and a positive rate.
// ReadPcm16 and GetSample hide where the samples live: a stream, the 16-bit array or the float
// array. Ids come from this counter, which a rejected clip never advances.
uint32_t g_nextClipId = 1;

// Checks the channel count first because the later tests divide by it. Seven samples in stereo are
// refused, since 7 % 2 leaves half a frame. The cap on frames per clip is the largest int, so
// callers can narrow the frame count to int without loss.
bool ValidShape(std::string_view name, int channels, int frequency, size_t samples) {
    if (channels != 1 && channels != 2) {
        Log::Error("AudioClip '{0}': {1} channels; only mono and stereo are supported", name,
                   channels);
        return false;
    }
    if (frequency <= 0) {
        Log::Error("AudioClip '{0}': sample rate {1} is not positive", name, frequency);
        return false;
    }
    if (samples % static_cast<size_t>(channels) != 0 || samples / channels > 0x7FFFFFFFu) {
        Log::Error("AudioClip '{0}': {1} samples are not whole {2}-channel frames", name, samples,
                   channels);
        return false;
    }
    return true;
}

// Assembles the value byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters. The bytes 0x44 0xAC give 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to 32 unsigned bits before its shift; shifting a promoted int by 24 could
// run into the sign bit.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The "fmt " chunk's facts the reader needs.
struct WavFormat {
    uint16_t tag = 0;       // 1 PCM, 3 IEEE float (the extensible form's sub-format resolved)
    uint16_t channels = 0;  // 1 or 2 accepted
    uint32_t rate = 0;      // samples per second
    uint16_t bits = 0;      // 16 for PCM, 32 for float
};

constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// Returns false when the chunk is too short for the fields it reads; f may then be partly filled,
// so the caller must not use it.
bool ReadFormat(const uint8_t* p, uint32_t size, WavFormat& f) {
    if (size < 16) return false;
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.bits = U16(p + 14);
    if (f.tag == WAVE_FORMAT_EXTENSIBLE) {
        // The sub-format tag occupies bytes 24 and 25, so the chunk needs at least 26 bytes before
        // it can be read.
        if (size < 26) return false;
        f.tag = U16(p + 24);  // first two bytes of the sub-format GUID
    }
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, int frames, SampleFormat format)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(frames),
      format_(format),
      id_(g_nextClipId++) {}

// The samples are taken over, not copied. The frame count is worked out before the move empties
// the vector: 6 stereo samples make 3 frames.
std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
    if (!ValidShape(name, channels, frequency, samples.size())) return nullptr;
    const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    std::unique_ptr<AudioClip> c(
        new AudioClip(std::move(name), channels, frequency, frames, SampleFormat::Float32));
    c->floats_ = std::move(samples);
    return c;
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples) {
    if (!ValidShape(name, channels, frequency, samples.size())) return nullptr;
    const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    std::unique_ptr<AudioClip> c(
        new AudioClip(std::move(name), channels, frequency, frames, SampleFormat::Int16));
    c->pcm16_ = std::move(samples);
    return c;
}

// A streamed clip is labelled Int16 but leaves both arrays empty, so readers must test stream_
// before they look at the format.
std::unique_ptr<AudioClip> AudioClip::CreateStreamed(std::string name, int channels, int frequency,
                                                     int frames,
                                                     std::unique_ptr<AudioStream> stream) {
    // Negative frames are caught before the cast to size_t could turn them into a huge count.
    // Raising channels to at least 1 does the same for the product only; ValidShape still receives
    // the original value and refuses 0 or less.
    if (frames < 0 ||
        !ValidShape(name, channels, frequency,
                    static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 1))))
        return nullptr;
    if (!stream) {
        Log::Error("AudioClip '{0}': a streamed clip needs a stream", name);
        return nullptr;
    }
    std::unique_ptr<AudioClip> c(
        new AudioClip(std::move(name), channels, frequency, frames, SampleFormat::Int16));
    c->stream_ = std::move(stream);
    return c;
}

// Requires room in out for count times channels samples. The whole buffer is zeroed first, then
// only the overlap with the clip is written, so frames before the start or past the end stay
// silent.
void AudioClip::ReadPcm16(int64_t first, int count, int16_t* out) const {
    if (count <= 0) return;
    const size_t ch = static_cast<size_t>(channels_);
    std::fill(out, out + static_cast<size_t>(count) * ch, int16_t{0});
    // The part that lies inside the clip.
    const int64_t from = std::max<int64_t>(first, 0);
    // With first = -2, count = 5 and a 100-frame clip, from is 0 and to is 3, so three frames land
    // after two silent ones. An empty overlap returns early, which keeps the stream from being
    // asked for frames outside the clip.
    const int64_t to = std::min<int64_t>(first + count, frames_);
    if (from >= to) return;
    int16_t* at = out + static_cast<size_t>(from - first) * ch;
    const int n = static_cast<int>(to - from);
    if (stream_) {
        stream_->Render(from, n, at);
    } else if (format_ == SampleFormat::Int16) {
        std::copy_n(pcm16_.data() + static_cast<size_t>(from) * ch, static_cast<size_t>(n) * ch,
                    at);
    } else {
        const float* f = floats_.data() + static_cast<size_t>(from) * ch;
        // Clamping before scaling keeps the product within 16 bits. The cast drops the fraction:
        // 0.5 becomes 16383.5 and is stored as 16383, while -1 becomes -32767.
        for (size_t i = 0; i < static_cast<size_t>(n) * ch; ++i)
            at[i] = static_cast<int16_t>(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f);
    }
}

// An index outside the clip reads as 0 rather than failing. On a streamed clip every call renders
// one frame, so ReadPcm16 suits longer stretches better.
float AudioClip::GetSample(int frame, int channel) const {
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    if (stream_) {
        // Two entries hold one frame of either permitted channel count, because Render writes all
        // channels of a frame.
        int16_t one[2] = {};
        stream_->Render(frame, 1, one);
        return one[channel] * (1.0f / 32768.0f);
    }
    const size_t i = static_cast<size_t>(frame) * channels_ + channel;
    return format_ == SampleFormat::Float32 ? floats_[i] : pcm16_[i] * (1.0f / 32768.0f);
}

// Walks the chunks in file order and returns at the first data chunk, so anything after it is not
// looked at. Chunks other than format and data are skipped. The size check comes first, so an
// empty buffer is refused before data is read.
std::unique_ptr<AudioClip> AudioClip::ParseWav(std::string name, const uint8_t* data, size_t size,
                                               std::string_view what) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        Log::Error("AudioClip: {0}: not a RIFF WAVE file", what);
        return nullptr;
    }
    WavFormat fmt;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= size;) {
        const uint32_t chunk = U32(data + at + 4);
        const uint8_t* body = data + at + 8;
        // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap. Past this
        // test the whole body is known to lie inside the buffer, and the decoding loops below rely
        // on that.
        if (chunk > size - at - 8) {
            Log::Error("AudioClip: {0}: chunk at byte {1} runs past the end of the file", what, at);
            return nullptr;
        }
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            haveFormat = ReadFormat(body, chunk, fmt);
            if (!haveFormat) {
                Log::Error("AudioClip: {0}: format chunk at byte {1} is too short", what, at);
                return nullptr;
            }
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            // The sample width and channel count come from the format chunk, so data that precedes
            // it cannot be interpreted.
            if (!haveFormat) {
                Log::Error("AudioClip: {0}: data chunk at byte {1} comes before the format", what,
                           at);
                return nullptr;
            }
            const bool pcm16 = fmt.tag == 1 && fmt.bits == 16;
            const bool float32 = fmt.tag == 3 && fmt.bits == 32;
            if (!pcm16 && !float32) {
                Log::Error(
                    "AudioClip: {0}: format {1} with {2} bits; only 16-bit PCM and 32-bit "
                    "float are read",
                    what, fmt.tag, fmt.bits);
                return nullptr;
            }
            if (fmt.channels != 1 && fmt.channels != 2) {
                Log::Error("AudioClip: {0}: {1} channels; only mono and stereo are read", what,
                           fmt.channels);
                return nullptr;
            }
            // The upper limit also makes the later cast of the rate to int lossless.
            if (fmt.rate == 0 || fmt.rate > 384000) {
                Log::Error("AudioClip: {0}: sample rate {1} is out of range", what, fmt.rate);
                return nullptr;
            }
            // The checks above leave a width of 2 or 4 bytes and one or two channels, so the
            // divisor below is never zero.
            const size_t bytesPerFrame = static_cast<size_t>(fmt.channels) * (fmt.bits / 8);
            // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo hold two
            // whole 4-byte frames, giving 4 samples, and the last 2 bytes are ignored.
            const size_t count = (chunk / bytesPerFrame) * fmt.channels;
            const int rate = static_cast<int>(fmt.rate);
            if (pcm16) {
                std::vector<int16_t> s(count);
                for (size_t i = 0; i < count; ++i) s[i] = static_cast<int16_t>(U16(body + 2 * i));
                return Create(std::move(name), fmt.channels, rate, std::move(s));
            }
            std::vector<float> s(count);
            for (size_t i = 0; i < count; ++i) {
                const uint32_t bits = U32(body + 4 * i);
                // Copies the bit pattern into the float unchanged; a cast would convert the
                // integer's numeric value instead.
                std::memcpy(&s[i], &bits, 4);
                // The negated comparison is true for NaN as well as for values below -1, and the
                // inner test tells them apart. Infinities end up at -1 or 1.
                if (!(s[i] >= -1.0f)) s[i] = s[i] < -1.0f ? -1.0f : 0.0f;  // NaN becomes 0
                if (s[i] > 1.0f) s[i] = 1.0f;
            }
            return Create(std::move(name), fmt.channels, rate, std::move(s));
        }
        // A 5-byte chunk at offset 12 puts the next header at 12 + 8 + 5 + 1 = 26; without the pad
        // byte every later chunk id would be read one byte off.
        at += 8 + chunk + (chunk & 1u);  // chunks are padded to even sizes
    }
    Log::Error("AudioClip: {0}: no data chunk", what);
    return nullptr;
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        Log::Error("AudioClip: {0}: cannot open the file", path);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t buf[16384];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    // The clip's name is the file name without folder or last extension, so "sounds/hit.wav"
    // becomes "hit". The folder goes first, so a dot in a folder name cannot cut the name short.
    // Error lines from parsing still show the full path.
    std::string name = path;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return ParseWav(std::move(name), bytes.data(), bytes.size(), path);
}

}  // namespace eng

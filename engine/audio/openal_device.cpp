// openal_device.cpp — the OpenAL backend (openal-soft on desktop, emscripten's on the web).
//
// Opening the device creates the context, every AL source (one per voice) and a table of AL
// buffers once; nothing is created while playing. A clip is uploaded to a buffer the first time
// it plays (float samples converted to 16-bit, which every OpenAL has) and stays there until the
// table is full, when the least recently used buffer that no voice holds is reused. A streamed
// clip (the music) is never uploaded whole: its voice gets a few small buffers of its own that
// are rendered ahead and queued, and refilled from the frame's advance as the source plays them,
// so the clip's frames are made about a third of a second before they sound. Distance
// attenuation is computed by the audio service, so AL's own distance model is off and every
// source sits relative to a listener at the origin.
#include "engine/audio/openal_device.h"

#ifdef MOONFORGE_OPENAL

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"  // Required for: Log

namespace eng::audio_detail {

namespace {

constexpr int MAX_BUFFERS = 96;            // clips resident at once
constexpr int MAX_STREAMS = 4;             // streamed clips playing at once
constexpr int STREAM_BUFFERS = 4;          // queued blocks per streamed clip
constexpr int STREAM_BLOCK_FRAMES = 2048;  // frames per block: 93 ms at 22,050 Hz

class OpenAlDevice final : public AudioDevice {
public:
    ~OpenAlDevice() override;
    bool Open(const char* deviceName, std::string& error);

    const char* name() const override { return "OpenAL"; }
    int voiceCount() const override { return voiceCount_; }
    bool Start(int voice, const AudioClip& clip, const VoiceParams& p) override;
    void Update(int voice, const VoiceParams& p) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    float Time(int voice) const override;
    float Gain(int voice) const override;
    void Advance(double realClock) override;

private:
    // One streamed clip playing on a voice through its own queue of buffers.
    struct Stream {
        ALuint buffers[STREAM_BUFFERS] = {};    // AL names, made at open
        const AudioClip* clip = nullptr;        // null: the slot is free
        int voice = -1;                         // the voice it plays on
        bool loop = false;                      // wraps to the start at the end
        int64_t nextFrame = 0;                  // first frame of the next block to render
        int64_t playedFrames = 0;               // frames of the blocks the source has finished
        int queuedFrames[STREAM_BUFFERS] = {};  // frames of each queued block, oldest first
        int queued = 0;                         // blocks queued and not yet finished
        bool MoreToRender() const { return loop || nextFrame < clip->samples(); }
    };
    struct BufferSlot {
        ALuint buffer = 0;     // AL name, made at open
        uint32_t clipId = 0;   // clip held, 0 = none
        uint64_t lastUse = 0;  // play counter at its last start
    };
    bool Valid(int voice) const { return voice >= 0 && voice < voiceCount_; }
    BufferSlot* BufferFor(const AudioClip& clip);
    bool Upload(BufferSlot& slot, const AudioClip& clip);
    bool BufferHeld(uint32_t clipId) const;
    void Apply(int voice, const VoiceParams& p);
    Stream* StreamOn(int voice);
    const Stream* StreamOn(int voice) const;
    bool StartStream(int voice, const AudioClip& clip, const VoiceParams& p);
    bool QueueBlock(Stream& st, ALuint buffer);
    void Refill(Stream& st);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALuint sources_[MAX_VOICES] = {};              // one AL source per voice
    uint32_t voiceClip_[MAX_VOICES] = {};          // clip id attached to each voice, 0 = none
    int voiceCount_ = 0;                           // AL sources made
    BufferSlot buffers_[MAX_BUFFERS];              // resident clips
    int bufferCount_ = 0;                          // AL buffers made
    uint64_t plays_ = 0;                           // starts so far, for least-recently-used
    std::vector<int16_t> scratch_;                 // float clips converted for upload
    Stream streams_[MAX_STREAMS];                  // streamed clips playing
    int streamCount_ = 0;                          // stream slots whose buffers were made
    int16_t block_[STREAM_BLOCK_FRAMES * 2] = {};  // one rendered block, stereo at most
};

OpenAlDevice::~OpenAlDevice() {
    if (context_) {
        for (int i = 0; i < voiceCount_; ++i) alSourceStop(sources_[i]);
        alDeleteSources(voiceCount_, sources_);
        for (int i = 0; i < bufferCount_; ++i) alDeleteBuffers(1, &buffers_[i].buffer);
        for (int i = 0; i < streamCount_; ++i) alDeleteBuffers(STREAM_BUFFERS, streams_[i].buffers);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

bool OpenAlDevice::Open(const char* deviceName, std::string& error) {
    device_ = alcOpenDevice(deviceName);
    if (!device_) {
        error = deviceName ? fmt::format("OpenAL cannot open the device '{0}'", deviceName)
                           : "OpenAL finds no sound device";
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error = "OpenAL cannot create a context on the device";
        return false;
    }
    alGetError();
    for (; voiceCount_ < MAX_VOICES; ++voiceCount_) {
        alGenSources(1, &sources_[voiceCount_]);
        if (alGetError() != AL_NO_ERROR) break;
        const ALuint s = sources_[voiceCount_];
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
    for (; bufferCount_ < MAX_BUFFERS; ++bufferCount_) {
        alGenBuffers(1, &buffers_[bufferCount_].buffer);
        if (alGetError() != AL_NO_ERROR) break;
    }
    for (; streamCount_ < MAX_STREAMS; ++streamCount_) {
        alGenBuffers(STREAM_BUFFERS, streams_[streamCount_].buffers);
        if (alGetError() != AL_NO_ERROR) break;
    }
    if (voiceCount_ == 0 || bufferCount_ == 0) {
        error = "OpenAL gives no sources or buffers";
        return false;
    }
    alDistanceModel(AL_NONE);
    alListener3f(AL_POSITION, 0, 0, 0);
    alListenerf(AL_GAIN, 1.0f);
    return true;
}

bool OpenAlDevice::BufferHeld(uint32_t clipId) const {
    for (int i = 0; i < voiceCount_; ++i)
        if (voiceClip_[i] == clipId) return true;
    return false;
}

OpenAlDevice::BufferSlot* OpenAlDevice::BufferFor(const AudioClip& clip) {
    BufferSlot* empty = nullptr;   // a buffer never filled
    BufferSlot* oldest = nullptr;  // the least recently started clip no voice holds
    for (int i = 0; i < bufferCount_; ++i) {
        BufferSlot& b = buffers_[i];
        if (b.clipId == clip.id()) return &b;
        if (b.clipId == 0) {
            if (!empty) empty = &b;
        } else if ((!oldest || b.lastUse < oldest->lastUse) && !BufferHeld(b.clipId)) {
            oldest = &b;
        }
    }
    BufferSlot* reuse = empty ? empty : oldest;
    if (!reuse) {
        Log::ErrorOnce("Audio: every OpenAL buffer holds a playing clip; a sound was skipped");
        return nullptr;
    }
    return Upload(*reuse, clip) ? reuse : nullptr;
}

bool OpenAlDevice::Upload(BufferSlot& slot, const AudioClip& clip) {
    const size_t count = static_cast<size_t>(clip.samples()) * clip.channels();
    const int16_t* data = clip.pcm16Data();
    if (clip.format() == SampleFormat::Float32) {
        scratch_.resize(count);
        const float* f = clip.floatData();
        for (size_t i = 0; i < count; ++i)
            scratch_[i] = static_cast<int16_t>(std::clamp(f[i], -1.0f, 1.0f) * 32767.0f);
        data = scratch_.data();
    }
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alGetError();
    alBufferData(slot.buffer, format, data, static_cast<ALsizei>(count * sizeof(int16_t)),
                 clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        slot.clipId = 0;
        Log::Error("Audio: OpenAL refused the samples of clip '{0}'", clip.name());
        return false;
    }
    slot.clipId = clip.id();
    return true;
}

OpenAlDevice::Stream* OpenAlDevice::StreamOn(int voice) {
    for (int i = 0; i < streamCount_; ++i)
        if (streams_[i].clip && streams_[i].voice == voice) return &streams_[i];
    return nullptr;
}

const OpenAlDevice::Stream* OpenAlDevice::StreamOn(int voice) const {
    return const_cast<OpenAlDevice*>(this)->StreamOn(voice);
}

bool OpenAlDevice::Start(int voice, const AudioClip& clip, const VoiceParams& p) {
    if (!Valid(voice)) return false;
    Stop(voice);
    if (clip.streamed()) return StartStream(voice, clip, p);
    BufferSlot* b = BufferFor(clip);
    if (!b) return false;
    b->lastUse = ++plays_;
    const ALuint s = sources_[voice];
    alSourcei(s, AL_BUFFER, static_cast<ALint>(b->buffer));
    voiceClip_[voice] = clip.id();
    Apply(voice, p);
    alSourcePlay(s);
    return true;
}

bool OpenAlDevice::StartStream(int voice, const AudioClip& clip, const VoiceParams& p) {
    Stream* st = nullptr;
    for (int i = 0; i < streamCount_ && !st; ++i)
        if (!streams_[i].clip) st = &streams_[i];
    if (!st || clip.samples() == 0) {
        if (!st)
            Log::ErrorOnce("Audio: every OpenAL stream is playing; a streamed clip was skipped");
        return false;
    }
    st->clip = &clip;
    st->voice = voice;
    st->loop = p.loop;
    st->nextFrame = 0;
    st->playedFrames = 0;
    st->queued = 0;
    for (ALuint buffer : st->buffers)
        if (!QueueBlock(*st, buffer)) break;
    voiceClip_[voice] = clip.id();
    Apply(voice, p);
    alSourcePlay(sources_[voice]);
    return true;
}

// Renders the stream's next block into `buffer` and queues it; false when nothing is left.
bool OpenAlDevice::QueueBlock(Stream& st, ALuint buffer) {
    const AudioClip& clip = *st.clip;
    if (st.loop && st.nextFrame >= clip.samples()) st.nextFrame = 0;
    if (!st.MoreToRender()) return false;
    const int frames =
        static_cast<int>(std::min<int64_t>(STREAM_BLOCK_FRAMES, clip.samples() - st.nextFrame));
    clip.ReadPcm16(st.nextFrame, frames, block_);
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(
        buffer, format, block_,
        static_cast<ALsizei>(static_cast<size_t>(frames) * clip.channels() * sizeof(int16_t)),
        clip.frequency());
    alSourceQueueBuffers(sources_[st.voice], 1, &buffer);
    st.queuedFrames[st.queued++] = frames;
    st.nextFrame += frames;
    return true;
}

// Takes back the blocks the source has played and queues fresh ones in their place.
void OpenAlDevice::Refill(Stream& st) {
    const ALuint s = sources_[st.voice];
    ALint done = 0;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &done);
    for (; done > 0 && st.queued > 0; --done) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(s, 1, &buffer);
        st.playedFrames += st.queuedFrames[0];
        for (int k = 1; k < st.queued; ++k) st.queuedFrames[k - 1] = st.queuedFrames[k];
        --st.queued;
        QueueBlock(st, buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // A frame long enough to play the whole queue stops the source; it goes on from there.
    if (state == AL_STOPPED && st.queued > 0) alSourcePlay(s);
}

void OpenAlDevice::Advance(double) {
    for (int i = 0; i < streamCount_; ++i)
        if (streams_[i].clip) Refill(streams_[i]);
}

void OpenAlDevice::Update(int voice, const VoiceParams& p) {
    if (!Valid(voice)) return;
    Apply(voice, p);
}

void OpenAlDevice::Apply(int voice, const VoiceParams& p) {
    const ALuint s = sources_[voice];
    alSourcef(s, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    alSourcef(s, AL_PITCH, p.pitch);
    // A stream loops by rendering its start again after its end, never through AL's looping.
    Stream* st = StreamOn(voice);
    if (st) st->loop = p.loop;
    alSourcei(s, AL_LOOPING, p.loop && !st ? AL_TRUE : AL_FALSE);
    // Listener space has +z forward; OpenAL's listener looks down -z.
    alSource3f(s, AL_POSITION, p.relative.x, p.relative.y, -p.relative.z);
}

void OpenAlDevice::Stop(int voice) {
    if (!Valid(voice)) return;
    alSourceStop(sources_[voice]);
    alSourcei(sources_[voice], AL_BUFFER, 0);  // frees the buffer for reuse, empties a queue
    if (Stream* st = StreamOn(voice)) {
        st->clip = nullptr;
        st->voice = -1;
        st->queued = 0;
    }
    voiceClip_[voice] = 0;
}

bool OpenAlDevice::IsPlaying(int voice) const {
    if (!Valid(voice) || voiceClip_[voice] == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[voice], AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return true;
    // A stream that ran dry for a moment is restarted by the next advance.
    const Stream* st = StreamOn(voice);
    return st && (st->queued > 0 || st->MoreToRender());
}

float OpenAlDevice::Time(int voice) const {
    if (!IsPlaying(voice)) return 0.0f;
    if (const Stream* st = StreamOn(voice)) {
        ALint offset = 0;  // frames into the block playing now
        alGetSourcei(sources_[voice], AL_SAMPLE_OFFSET, &offset);
        const int64_t frames = st->clip->samples();
        const int64_t at = (st->playedFrames + offset) % std::max<int64_t>(frames, 1);
        return static_cast<float>(at) / static_cast<float>(st->clip->frequency());
    }
    ALfloat t = 0;
    alGetSourcef(sources_[voice], AL_SEC_OFFSET, &t);
    return t;
}

float OpenAlDevice::Gain(int voice) const {
    if (!IsPlaying(voice)) return 0.0f;
    ALfloat g = 0;
    alGetSourcef(sources_[voice], AL_GAIN, &g);
    return g;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenOpenAlDevice(const char* deviceName, std::string& error) {
    auto d = std::make_unique<OpenAlDevice>();
    if (!d->Open(deviceName, error)) return nullptr;
    return d;
}

}  // namespace eng::audio_detail

#else  // built without OpenAL

namespace eng::audio_detail {

std::unique_ptr<AudioDevice> OpenOpenAlDevice(const char*, std::string& error) {
    error = "this build has no OpenAL";
    return nullptr;
}

}  // namespace eng::audio_detail

#endif

// fuzz_wav.cpp — the WAV reader on any bytes.
//
// The input is the file's bytes. The reader either refuses them (one error line) or returns a
// clip whose shape holds: mono or stereo, a positive rate, no more frames than the bytes could
// carry, and every sample a finite value in [-1, 1].
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"  // Required for: AudioClip
#include "engine/core/log.h"          // Required for: Log, LogLevel

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});  // bad files log by design
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<eng::AudioClip> clip =
        eng::AudioClip::ParseWav("fuzz", data, size, "fuzz.wav");
    if (!clip) return 0;
    if (clip->channels() != 1 && clip->channels() != 2) std::abort();
    if (clip->frequency() <= 0 || clip->samples() < 0) std::abort();
    // Each frame takes at least two bytes per channel of the data chunk.
    if (static_cast<size_t>(clip->samples()) * 2 * clip->channels() > size) std::abort();
    for (int f = 0; f < clip->samples(); ++f)
        for (int c = 0; c < clip->channels(); ++c) {
            const float s = clip->GetSample(f, c);
            if (!std::isfinite(s) || s < -1.0f || s > 1.0f) std::abort();
        }
    return 0;
}

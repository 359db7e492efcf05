// music.h — the game's music, synthesised: a few bars-long songs that loop without a seam.
//
// Each track is a chord progression played by a soft stereo pad, a bass on the chord roots and a
// plucked melody made from a seeded pattern that repeats every four bars with variations. Every
// note is written into the track's buffer modulo its length, so whatever rings past the end is
// heard at the start: the last sample leads straight into the first. Stereo 16-bit at synth::RATE.
// Depends on audio/audio_clip and audio/synth.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace content {

constexpr int MUSIC_TRACK_COUNT = 2;

// Track `index` (0..MUSIC_TRACK_COUNT-1) of the playlist; nullptr for another index.
std::unique_ptr<eng::AudioClip> SynthesizeMusicTrack(int index);

}  // namespace content

// music.h — the game's music, synthesised: a few bars-long songs that loop without a seam.
//
// Each track is a chord progression played by a soft stereo pad, a bass on the chord roots and a
// plucked melody made from a seeded pattern that repeats every four bars with variations. Every
// note sounds modulo the track's length, so whatever rings past the end is heard at the start:
// the last sample leads straight into the first. Stereo 16-bit at synth::RATE. A track is a
// streamed clip: its samples are rendered in small blocks as they are read (by a playing
// device, a few blocks ahead), never held whole; its level is set from its loudest frame, found
// once: on the job workers when PrepareStream is called, a few blocks per PrepareStreamStep
// where jobs run inline, or all at once when the first block is read. Depends on
// audio/audio_clip, audio/synth and jobs/job_system.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace content {

constexpr int MUSIC_TRACK_COUNT = 2;

// Track `index` (0..MUSIC_TRACK_COUNT-1) of the playlist, streamed; nullptr for another index.
std::unique_ptr<eng::AudioClip> SynthesizeMusicTrack(int index);

}  // namespace content

// music.h — the game's music, synthesised: a few bars-long songs that loop without a seam.
//
// Each track is a chord progression played by a soft stereo pad, a bass on the chord roots and a
// plucked melody made of a few seeded four-bar phrases, each coming back varied. The arena's
// tracks also carry a percussion layer and a boss layer, the school's a tense layer: they are
// mixed in as the track renders, eased toward game::SoundManager::musicMood, so they stay on the
// beat and follow the game within a moment. Every
// note sounds modulo the track's length, so whatever rings past the end is heard at the start:
// the last sample leads straight into the first. Stereo 16-bit at synth::RATE. A track is a
// streamed clip: its samples are rendered in small blocks as they are read (by a playing
// device, a few blocks ahead), never held whole; its level is set from its loudest frame, found
// once: on the job workers when PrepareStream is called, a few blocks per PrepareStreamStep
// where jobs run inline, or all at once when the first block is read.
#pragma once

#include <memory>
#include <span>

#include "engine/audio/audio_clip.h"  // Required for: AudioClip

namespace content {

constexpr int MUSIC_TRACK_COUNT = 4;  // the menu's theme, the arena's two, the school's

// Which level's music.
enum class MusicScene { Menu, Arena, School };

// Track `index` (0..MUSIC_TRACK_COUNT-1), streamed; nullptr for another index.
std::unique_ptr<eng::AudioClip> SynthesizeMusicTrack(int index);
// The tracks a level plays, in order; the tracks of one playlist share their tempo.
std::span<const int> MusicPlaylist(MusicScene scene);
// Seconds of one bar of track `index` (0 for another index): a playlist cross-fades over one
// bar, so the next track comes in on the beat.
float MusicBarSeconds(int index);

}  // namespace content

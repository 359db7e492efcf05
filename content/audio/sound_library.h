// sound_library.h — the level's sounds: clips, presets, mixer groups, playlist, sound manager.
//
// The effect clips (each effect's variants together) and the music tracks are synthesised the
// first time they are asked for and kept for the run (clips are referred to by pointer); with
// a device that plays sound, a sound manager has the effect clips made a clip per frame after
// its scene's first frames.
// BuildSoundPresets gives the preset list a level's sound manager plays from, one preset per sound
// name the game uses; BuildSoundManager makes the whole "SoundManager" object a level needs.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "content/audio/music.h"              // Required for: MusicScene
#include "engine/audio/audio_clip.h"          // Required for: AudioClip
#include "engine/audio/audio_mixer.h"         // Required for: AudioMixerGroup
#include "game/presentation/sound_manager.h"  // Required for: SoundPreset, SoundManager

namespace content {

// The clips of the effect `name`, one per variant; empty for a name that has none.
std::span<const eng::AudioClip* const> EffectClips(std::string_view name);
// The school's hallway murmur, a loop.
const eng::AudioClip* HallwayMurmurClip();
// Every music track, by index (see music.h).
std::span<const eng::AudioClip* const> MusicTracks();

eng::AudioMixerGroup& SfxMixerGroup();    // "SFX": every pooled effect source
eng::AudioMixerGroup& MusicMixerGroup();  // "Music": both music sources

// Which level a sound manager is built for: its playlist, the sounds it can play, and the murmur
// in the school.
using SoundScene = MusicScene;

// One preset per effect name, with its clips and its volume and pitch ranges: those `scene` can
// play (the school's own sounds only in the school, the arena's fight and forge only in the
// arena, the design's first names everywhere), or every one without a scene.
std::vector<game::SoundPreset> BuildSoundPresets(std::optional<SoundScene> scene = std::nullopt);
// The same with only the clips made so far (none before the first sound manager's frames).
std::vector<game::SoundPreset> BuildSoundPresetsSoFar(
    std::optional<SoundScene> scene = std::nullopt);

// A "SoundManager" object in the active scene with the presets, both mixer groups, the scene's
// playlist (cross-fading over one of its bars, so each track comes in on the beat) and two
// music sources on child objects
// "MusicSourceA" and "MusicSourceB" (which live and die with it); in the school also the hallway
// murmur, looping on "AmbienceSource". Awake runs once everything is set.
game::SoundManager* BuildSoundManager(SoundScene scene = SoundScene::Arena);

}  // namespace content

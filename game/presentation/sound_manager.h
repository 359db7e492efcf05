// sound_manager.h — the level's sound service: named sound presets and the music playlist.
//
// Gameplay asks for a preset by name, positioned in the world (PlaySound) or flat
// (PlaySound2D). The manager picks one of the preset's clips at random, draws volume and pitch
// within the preset's bounds, drops a play that comes within minInterval of real time of the
// preset's previous one (or within the preset's own longer minGap), and plays it on the next source
// of a ring of poolSize sources made once (the oldest source is reused, cutting it off if it still
// plays). Pooled sources are heard at full volume within POOL_MIN_DISTANCE of the listener (the
// camera's distance from the player), quieter further away, and panned by where they play. Music
// plays the playlist in order on two sources, cross-fading over fadeDuration from each track into
// the next, each fade beginning fadeDuration before its outgoing track ends. The throttle, the
// waits and the fades follow the real clock, so pausing the game keeps its music. With a device
// that renders music, a streamed track is readied a step per frame before it plays (the first
// after the scene's first frames are drawn, each next one while the one before plays), so the
// music may start a moment after the scene; the null device starts it at once. One manager per
// level: the first becomes Instance, a later one destroys its own object. The music sources must
// live as long as the manager (children of its object, as content's BuildSoundManager makes
// them).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"    // Required for: AudioClip
#include "engine/audio/audio_mixer.h"   // Required for: AudioMixerGroup
#include "engine/audio/audio_source.h"  // Required for: AudioSource
#include "engine/core/mathf.h"          // Required for: Vec3
#include "engine/core/time.h"           // Required for: Time::RealtimeSinceStartup
#include "engine/scene/component.h"     // Required for: eng::Component

namespace game {

// How the music follows the game: layers the music mixes in as it renders (each 0..1, eased in
// and out by the music itself over a moment).
struct MusicMood {
    float drive = 0;    // the arena's percussion, growing with the waves
    float boss = 0;     // the boss layer, while a boss lives
    float tension = 0;  // the school's tense layer, once a witness panics or the police come
};

struct SoundPreset {
    std::string name;                          // what callers pass; the preset's key
    std::vector<const eng::AudioClip*> clips;  // candidates, one picked at random per play
    float volumeMin = 1.0f;                    // lower bound of the volume
    float volumeMax = 1.0f;                    // upper bound of the volume
    float pitchMin = 0.9f;                     // lower bound of the pitch factor
    float pitchMax = 1.1f;                     // upper bound of the pitch factor
    float minGap = 0.0f;                       // its own shortest gap between plays, when longer
                                               // than the manager's minInterval (a crowd's deaths)
    float repeatWindow = 0.0f;                 // a play this soon after the last one...
    float repeatGain = 1.0f;                   // ...is this much quieter (a fight's rings)
};

class SoundManager : public eng::Component {
public:
    static inline SoundManager* Instance = nullptr;   // the live sound manager
    static constexpr float POOL_MIN_DISTANCE = 6.0f;  // metres heard at full volume

    std::vector<SoundPreset> presets;                // set with the level, read at Awake
    int32_t poolSize = 20;                           // pooled effect sources
    float minInterval = 0.05f;                       // shortest real-time gap between two plays
    eng::AudioMixerGroup* sfxGroup = nullptr;        // what every effect source outputs to
    eng::AudioSource* musicSourceA = nullptr;        // first music source
    eng::AudioSource* musicSourceB = nullptr;        // second music source
    std::vector<const eng::AudioClip*> musicTracks;  // the playlist, in order
    eng::AudioMixerGroup* musicGroup = nullptr;      // what both music sources output to
    float fadeDuration = 2.0f;                       // seconds of a cross-fade
    // Effect clips still to be made: called once per frame from the scene's third frame on,
    // each call may hand over clips through SetPresetClips, until it returns true. A preset
    // without clips plays nothing meanwhile. Null: the presets came complete.
    std::function<bool(SoundManager&)> prepareEffects;

    // The clips of the preset `name` from now on (clips made after the scene's start).
    void SetPresetClips(std::string_view name, std::span<const eng::AudioClip* const> clips);

    // Plays the preset fully positional (spatial blend 1) at `position`.
    virtual void PlaySound(std::string_view presetName, eng::Vec3 position);
    // Plays the preset flat (spatial blend 0); the source is not moved.
    virtual void PlaySound2D(std::string_view presetName);

    // The same through Instance, skipped when the level has no sound manager: what event sites
    // beside the game's first sound names call.
    // They go straight to the pool, past the overridable PlaySound and PlaySound2D that carry
    // the game's first sound names.
    static void PlayAt(std::string_view presetName, eng::Vec3 position) {
        if (Instance) Instance->PlaySoundInternal(presetName, position, 1.0f);
    }
    static void PlayFlat(std::string_view presetName) {
        if (Instance) Instance->PlaySoundInternal(presetName, eng::Vec3(0.0f), 0.0f);
    }

    // What the music plays now; every manager starts calm. Read by the music as it renders.
    static inline MusicMood musicMood{};
    // Lowers the music by DUCK_GAIN for `seconds` of real time (then it comes back over a
    // moment), under a big moment's sound; skipped without a manager.
    static void DuckMusic(float seconds) {
        if (Instance) Instance->_duckUntil = eng::Time::RealtimeSinceStartup() + seconds;
    }
    static constexpr float DUCK_GAIN = 0.5f;     // -6 dB
    static constexpr float DUCK_RELEASE = 0.6f;  // seconds back to full
    static constexpr float DUCK_ATTACK = 0.12f;  // seconds down to DUCK_GAIN

    bool IsPlayingA() const { return isPlayingA; }
    int32_t CurrentTrackIndex() const { return currentTrackIndex; }
    // The pooled source the next play takes (the one used longest ago); null without a pool.
    eng::AudioSource* NextPoolSource() const;
    int32_t PoolCount() const { return static_cast<int32_t>(pool.size()); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // A preset as entered at Awake, with the real time of its last accepted play.
    struct PresetRecord {
        SoundPreset preset;  // a copy: later edits of `presets` do not reach it
        float lastPlayTime;  // real clock of the last accepted play; -10 at the start
    };
    // Lets the map be searched by a string_view without making a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using PresetMap = std::unordered_map<std::string, PresetRecord, NameHash, std::equal_to<>>;

    void BuildPresetMap();
    void BuildPool();
    bool MusicConfigured() const;
    void PlaySoundInternal(std::string_view presetName, eng::Vec3 position, float spatialBlend);
    eng::AudioSource* TakePoolSource();
    static float DrawVolume(const SoundPreset& p);
    static float TrackLength(const eng::AudioSource* source);  // its clip's, 0 without
    // Moves track `index`'s preparation on by a step; true once it can start without a stall.
    bool TrackReady(int32_t index) const;
    void StartTrack(eng::AudioSource* source, float volume);
    eng::Routine MusicLoopRoutine();
    // A cross-fade `t` of the way (0..1): the outgoing source at 1 - t, the incoming one at t.
    static void SetCrossFade(eng::AudioSource* fadeOutSource, eng::AudioSource* fadeInSource,
                             float t);

    std::vector<eng::AudioSource*> pool;  // ring: the head is the source used longest ago
    size_t _poolHead = 0;                 // index of the ring's head in `pool`
    PresetMap presetMap;                  // name -> preset and its last play time
    bool isPlayingA = true;               // source A is the one currently playing
    int32_t currentTrackIndex = 0;        // index into musicTracks of the current track
    float _duckUntil = -10.0f;            // real clock until which the music is ducked
    float _duckGain = 1.0f;               // the ducking's gain now, 1 when not ducked
    float _musicGroupVolume = 1.0f;       // musicGroup's own volume, kept while ducking
    int32_t _framesSeen = 0;              // frames since Awake, up to when effects are made
};

}  // namespace game

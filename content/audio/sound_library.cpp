// sound_library.cpp — building and keeping the clips, the preset table, the manager object.
// Depends on audio/sound_library, audio/sound_effects, audio/music, audio/synth,
// audio/audio_device (whether a real device will play the music), audio/audio_source and
// scene/scene (AwakeBatch).
#include "content/audio/sound_library.h"

#include <array>
#include <memory>
#include <string>

#include "content/audio/music.h"
#include "content/audio/sound_effects.h"
#include "content/audio/synth.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace content {

namespace {

// Volume and pitch ranges by effect name.
struct PresetRanges {
    const char* name;
    float volumeMin, volumeMax, pitchMin, pitchMax;
};

constexpr std::array<PresetRanges, 8> RANGES = {{
    {"BladeWhoosh", 0.55f, 0.7f, 0.9f, 1.1f},
    {"BladeCritProc", 0.6f, 0.7f, 0.95f, 1.05f},
    {"BladeAttack", 0.75f, 0.9f, 0.9f, 1.1f},
    {"BladeRing", 0.35f, 0.45f, 0.95f, 1.08f},
    {"AnvilHit", 0.8f, 0.8f, 0.95f, 1.05f},
    {"GhostSpawn", 0.9f, 0.9f, 0.97f, 1.03f},
    {"GhostDeath", 0.9f, 0.9f, 0.97f, 1.03f},
    {"SchoolLoafersProtagonist", 0.3f, 0.42f, 0.85f, 1.15f},
}};

struct Library {
    std::vector<std::unique_ptr<eng::AudioClip>> owned;        // every clip, for the run
    std::vector<std::vector<const eng::AudioClip*>> byEffect;  // per recipe, its variants
};

const Library& Effects() {
    static const Library lib = [] {
        Library l;
        for (const EffectRecipe& r : EffectRecipes()) {
            std::vector<const eng::AudioClip*>& clips = l.byEffect.emplace_back();
            for (int v = 0; v < r.variants; ++v) {
                auto clip = synth::MonoClip(std::string(r.name) + "_" + std::to_string(v + 1),
                                            SynthesizeEffect(r.name, v));
                if (!clip) continue;
                clips.push_back(clip.get());
                l.owned.push_back(std::move(clip));
            }
        }
        return l;
    }();
    return lib;
}

struct Playlist {
    std::vector<std::unique_ptr<eng::AudioClip>> owned;  // the tracks, for the run
    std::vector<const eng::AudioClip*> tracks;           // in order
};

const Playlist& Music() {
    static const Playlist list = [] {
        Playlist p;
        for (int i = 0; i < MUSIC_TRACK_COUNT; ++i) {
            auto clip = SynthesizeMusicTrack(i);
            if (!clip) continue;
            // Its level is found later, a step per frame, by the sound manager that plays it.
            p.tracks.push_back(clip.get());
            p.owned.push_back(std::move(clip));
        }
        return p;
    }();
    return list;
}

}  // namespace

std::span<const eng::AudioClip* const> EffectClips(std::string_view name) {
    const std::span<const EffectRecipe> recipes = EffectRecipes();
    for (size_t i = 0; i < recipes.size(); ++i)
        if (name == recipes[i].name) return Effects().byEffect[i];
    return {};
}

std::span<const eng::AudioClip* const> MusicTracks() {
    return Music().tracks;
}

eng::AudioMixerGroup& SfxMixerGroup() {
    static eng::AudioMixerGroup g{"SFX", 1.0f};
    return g;
}

eng::AudioMixerGroup& MusicMixerGroup() {
    static eng::AudioMixerGroup g{"Music", 0.5f};
    return g;
}

std::vector<game::SoundPreset> BuildSoundPresets() {
    std::vector<game::SoundPreset> presets;
    presets.reserve(RANGES.size());
    for (const PresetRanges& r : RANGES) {
        const std::span<const eng::AudioClip* const> clips = EffectClips(r.name);
        presets.push_back({r.name,
                           {clips.begin(), clips.end()},
                           r.volumeMin,
                           r.volumeMax,
                           r.pitchMin,
                           r.pitchMax});
    }
    return presets;
}

game::SoundManager* BuildSoundManager() {
    eng::AwakeBatch batch;  // the manager wakes with its fields set and its sources there
    eng::GameObject* obj = eng::CreateGameObject("SoundManager");
    auto musicSource = [obj](const char* name) {
        auto* s = eng::CreateGameObject(name, &obj->transform())->AddComponent<eng::AudioSource>();
        s->spatialBlend = 0.0f;
        return s;
    };
    eng::AudioSource* a = musicSource("MusicSourceA");
    eng::AudioSource* b = musicSource("MusicSourceB");
    auto* m = obj->AddComponent<game::SoundManager>();
    m->presets = BuildSoundPresets();
    m->sfxGroup = &SfxMixerGroup();
    m->musicSourceA = a;
    m->musicSourceB = b;
    const std::span<const eng::AudioClip* const> tracks = MusicTracks();
    m->musicTracks.assign(tracks.begin(), tracks.end());
    m->musicGroup = &MusicMixerGroup();
    return m;
}

}  // namespace content

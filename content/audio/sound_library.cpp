// sound_library.cpp — building and keeping the clips, the preset table, the manager object.
#include "content/audio/sound_library.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/audio/music.h"          // Required for: MUSIC_TRACK_COUNT, SynthesizeMusicTrack
#include "content/audio/sound_effects.h"  // Required for: EffectRecipe, EffectRecipes
#include "content/audio/synth.h"          // Required for: MonoClip
#include "engine/audio/audio_device.h"    // Required for: Audio::HasRealDevice
#include "engine/audio/audio_source.h"    // Required for: AudioSource
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"           // Required for: AwakeBatch

namespace content {

namespace {

// Volume and pitch ranges by effect name, and a preset's own gap between plays where a crowd
// could ask for it many times a second.
struct PresetRanges {
    const char* name;
    float volumeMin, volumeMax, pitchMin, pitchMax, minGap;
};

constexpr float RING_REPEAT_WINDOW = 0.7f;  // hits closer than this are a fight's
constexpr float RING_REPEAT_GAIN = 0.35f;   // -9 dB

constexpr std::array RANGES = {
    PresetRanges{"BladeWhoosh", 0.5f, 0.65f, 0.9f, 1.1f, 0.0f},
    PresetRanges{"BladeCritProc", 0.55f, 0.62f, 0.95f, 1.05f, 0.0f},
    PresetRanges{"BladeAttack", 0.66f, 0.76f, 0.92f, 1.08f, 0.0f},
    PresetRanges{"BladeRing", 0.14f, 0.2f, 0.95f, 1.08f, 0.0f},
    PresetRanges{"AnvilHit", 0.8f, 0.8f, 0.95f, 1.05f, 0.0f},
    PresetRanges{"GhostSpawn", 0.9f, 0.9f, 0.97f, 1.03f, 0.0f},
    PresetRanges{"GhostDeath", 0.9f, 0.9f, 0.97f, 1.03f, 0.0f},
    PresetRanges{"SchoolLoafersProtagonist", 0.55f, 0.75f, 0.9f, 1.1f, 0.0f},
    PresetRanges{"BladeImpact", 0.45f, 0.55f, 0.92f, 1.06f, 0.0f},
    PresetRanges{"EnemyDeath", 0.3f, 0.42f, 0.85f, 1.15f, 0.15f},
    PresetRanges{"PlayerHurt", 0.6f, 0.75f, 0.92f, 1.08f, 0.25f},
    PresetRanges{"LowHealth", 0.55f, 0.55f, 1.0f, 1.0f, 0.8f},
    PresetRanges{"PlayerDeath", 0.75f, 0.75f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"WaveStart", 0.7f, 0.7f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"LevelUp", 0.7f, 0.7f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"ForgeLevelUp", 0.75f, 0.75f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"ItemRank", 0.5f, 0.55f, 0.98f, 1.02f, 0.0f},
    PresetRanges{"ItemRankGreat", 0.8f, 0.8f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"UiTap", 0.45f, 0.55f, 0.95f, 1.05f, 0.0f},
    PresetRanges{"UiConfirm", 0.55f, 0.55f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"KnifeStab", 0.6f, 0.7f, 0.92f, 1.08f, 0.0f},
    PresetRanges{"BodyFall", 0.5f, 0.6f, 0.9f, 1.1f, 0.1f},
    PresetRanges{"BodyGrab", 0.5f, 0.6f, 0.92f, 1.08f, 0.0f},
    PresetRanges{"BodyRelease", 0.5f, 0.6f, 0.92f, 1.08f, 0.0f},
    PresetRanges{"DoorSlide", 0.55f, 0.65f, 0.95f, 1.05f, 0.0f},
    PresetRanges{"ClosetDoor", 0.55f, 0.65f, 0.95f, 1.05f, 0.0f},
    PresetRanges{"AcidHiss", 0.6f, 0.7f, 0.95f, 1.05f, 0.0f},
    PresetRanges{"SchoolBell", 0.55f, 0.55f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"StudentPanic", 0.45f, 0.6f, 0.9f, 1.12f, 0.3f},
    PresetRanges{"PoliceSiren", 0.5f, 0.5f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"EndVictory", 0.8f, 0.8f, 1.0f, 1.0f, 0.0f},
    PresetRanges{"EndDefeat", 0.8f, 0.8f, 1.0f, 1.0f, 0.0f},
};

// Presets whose quick repeats play softer: the window after a play and the gain within it.
struct PresetRepeat {
    const char* name;
    float window, gain;
};

constexpr std::array REPEATS = {
    PresetRepeat{"BladeRing", RING_REPEAT_WINDOW, RING_REPEAT_GAIN},
};

// The groups leave headroom for the sounds one moment starts together (a knife kill's stab, hit
// and fall; a critical hit in a killing streak): their sum stays under full scale, music and all,
// where a mix at full level clipped.
constexpr float SFX_GROUP_VOLUME = 0.6f;
constexpr float MUSIC_GROUP_VOLUME = 0.45f;

constexpr float AMBIENCE_VOLUME = 0.22f;  // the murmur under everything in the school

// The effects the menu's first taps play come first when the clips are made a few at a time.
constexpr std::string_view FIRST_EFFECTS[] = {"UiTap", "UiConfirm"};

// The effect clips, made one at a time (MakeNextEffectClip) or all at once (Effects).
struct Library {
    std::vector<std::unique_ptr<eng::AudioClip>> owned;        // every clip, for the run
    std::vector<std::vector<const eng::AudioClip*>> byEffect;  // per recipe, its variants
    std::vector<size_t> order;                                 // recipes in the order made
    size_t nextInOrder = 0;                                    // next recipe of `order`
    int nextVariant = 0;                                       // its next variant
};

// The index of the effect recipe `name`, or -1 when there is none.
int RecipeIndex(std::string_view name) {
    const std::span<const EffectRecipe> recipes = EffectRecipes();
    for (size_t i = 0; i < recipes.size(); ++i)
        if (name == recipes[i].name) return static_cast<int>(i);
    return -1;
}

Library& EffectLibrary() {
    static Library lib = [] {
        Library l;
        const std::span<const EffectRecipe> recipes = EffectRecipes();
        l.byEffect.resize(recipes.size());
        for (std::string_view first : FIRST_EFFECTS)
            if (const int i = RecipeIndex(first); i >= 0) l.order.push_back(static_cast<size_t>(i));
        for (size_t i = 0; i < recipes.size(); ++i)
            if (std::find(l.order.begin(), l.order.end(), i) == l.order.end()) l.order.push_back(i);
        return l;
    }();
    return lib;
}

bool EffectsComplete() {
    const Library& l = EffectLibrary();
    return l.nextInOrder >= l.order.size();
}

// Synthesises the next clip; returns the recipe it belongs to, or -1 once every clip is made.
int MakeNextEffectClip() {
    Library& l = EffectLibrary();
    if (EffectsComplete()) return -1;
    const size_t index = l.order[l.nextInOrder];
    const EffectRecipe& r = EffectRecipes()[index];
    const int v = l.nextVariant;
    if (++l.nextVariant >= r.variants) {
        l.nextVariant = 0;
        ++l.nextInOrder;
    }
    auto clip = synth::MonoClip(std::string(r.name) + "_" + std::to_string(v + 1),
                                SynthesizeEffect(r.name, v));  // the samples are freed at once
    if (clip) {
        l.byEffect[index].push_back(clip.get());
        l.owned.push_back(std::move(clip));
    }
    return static_cast<int>(index);
}

const Library& Effects() {
    while (MakeNextEffectClip() >= 0) {
    }
    return EffectLibrary();
}

// A step of the sound manager's prepareEffects: the next clip, handed to its preset.
bool MakeNextEffectFor(game::SoundManager& manager) {
    const int index = MakeNextEffectClip();
    if (index >= 0)
        manager.SetPresetClips(EffectRecipes()[static_cast<size_t>(index)].name,
                               EffectLibrary().byEffect[static_cast<size_t>(index)]);
    return EffectsComplete();
}

// Sounds only one mode plays: the other scenes leave their presets out (and never make their
// clips, which would cost start-up time). The design's first sound names are in every scene.
constexpr std::array SCHOOL_ONLY = {
    "KnifeStab", "BodyFall",   "BodyGrab",     "BodyRelease", "DoorSlide",  "ClosetDoor",
    "AcidHiss",  "SchoolBell", "StudentPanic", "PoliceSiren", "EndVictory", "EndDefeat",
};
constexpr std::array ARENA_ONLY = {
    "BladeImpact", "EnemyDeath", "PlayerHurt",   "LowHealth", "PlayerDeath",
    "WaveStart",   "LevelUp",    "ForgeLevelUp", "ItemRank",  "ItemRankGreat",
};

template <size_t N>
bool Listed(const std::array<const char*, N>& names, std::string_view name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool HeardIn(std::optional<SoundScene> scene, std::string_view name) {
    if (!scene) return true;
    if (Listed(SCHOOL_ONLY, name)) return *scene == SoundScene::School;
    if (Listed(ARENA_ONLY, name)) return *scene == SoundScene::Arena;
    return true;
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
    const int i = RecipeIndex(name);
    return i < 0 ? std::span<const eng::AudioClip* const>{}
                 : Effects().byEffect[static_cast<size_t>(i)];
}

const eng::AudioClip* HallwayMurmurClip() {
    static const std::unique_ptr<eng::AudioClip> clip =
        synth::MonoClip("HallwayMurmur", SynthesizeHallwayMurmur());
    return clip.get();
}

std::span<const eng::AudioClip* const> MusicTracks() {
    return Music().tracks;
}

eng::AudioMixerGroup& SfxMixerGroup() {
    static eng::AudioMixerGroup g{"SFX", SFX_GROUP_VOLUME};
    return g;
}

eng::AudioMixerGroup& MusicMixerGroup() {
    static eng::AudioMixerGroup g{"Music", MUSIC_GROUP_VOLUME};
    return g;
}

std::vector<game::SoundPreset> BuildSoundPresets(std::optional<SoundScene> scene) {
    Effects();
    return BuildSoundPresetsSoFar(scene);
}

std::vector<game::SoundPreset> BuildSoundPresetsSoFar(std::optional<SoundScene> scene) {
    const Library& lib = EffectLibrary();
    auto clipsOf = [&](std::string_view name) -> std::span<const eng::AudioClip* const> {
        const int i = RecipeIndex(name);
        return i < 0 ? std::span<const eng::AudioClip* const>{}
                     : lib.byEffect[static_cast<size_t>(i)];
    };
    std::vector<game::SoundPreset> presets;
    presets.reserve(RANGES.size());
    for (const PresetRanges& r : RANGES) {
        if (!HeardIn(scene, r.name)) continue;
        const std::span<const eng::AudioClip* const> clips = clipsOf(r.name);
        presets.push_back({r.name,
                           {clips.begin(), clips.end()},
                           r.volumeMin,
                           r.volumeMax,
                           r.pitchMin,
                           r.pitchMax,
                           r.minGap});
        for (const PresetRepeat& rep : REPEATS) {
            if (std::string_view(rep.name) != r.name) continue;
            presets.back().repeatWindow = rep.window;
            presets.back().repeatGain = rep.gain;
        }
    }
    return presets;
}

// A quiet loop of the hallway's murmur on a child of the manager, heard everywhere alike;
// without its clip when `later` (it is made and started after the effects).
eng::AudioSource* AddAmbience(eng::GameObject* manager, bool later) {
    auto* s = eng::CreateGameObject("AmbienceSource", &manager->transform())
                  ->AddComponent<eng::AudioSource>();
    s->clip = later ? nullptr : HallwayMurmurClip();
    s->loop = true;
    s->volume = AMBIENCE_VOLUME;
    s->spatialBlend = 0.0f;
    s->outputAudioMixerGroup = &SfxMixerGroup();
    s->playOnAwake = !later;
    return s;
}

game::SoundManager* BuildSoundManager(SoundScene scene) {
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
    // A device that plays sound gets the effect clips after the scene's first frames, a clip a
    // frame (synthesising all of them would hold up the first frame); the null device, which
    // headless runs use, gets them at once, so those runs stay as they were.
    const bool later = eng::Audio::HasRealDevice();
    if (later && !EffectsComplete()) {
        m->presets = BuildSoundPresetsSoFar(scene);
        m->prepareEffects = &MakeNextEffectFor;
    } else {
        m->presets = BuildSoundPresets(scene);
    }
    m->sfxGroup = &SfxMixerGroup();
    m->musicSourceA = a;
    m->musicSourceB = b;
    const std::span<const eng::AudioClip* const> tracks = MusicTracks();
    for (int index : MusicPlaylist(scene)) {
        const eng::AudioClip* track = tracks[static_cast<size_t>(index)];
        m->musicTracks.push_back(track);
        m->fadeDuration = MusicBarSeconds(index);
    }
    m->musicGroup = &MusicMixerGroup();
    if (scene == SoundScene::School) {
        // The murmur, too, waits for the scene's first frames: it comes after the effects.
        eng::AudioSource* ambience = AddAmbience(obj, later);
        if (later) {
            m->prepareEffects = [ambience](game::SoundManager& manager) {
                if (!EffectsComplete()) {
                    MakeNextEffectFor(manager);
                    return false;
                }
                ambience->clip = HallwayMurmurClip();
                ambience->Play();
                return true;
            };
        }
    }
    return m;
}

}  // namespace content

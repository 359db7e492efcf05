// sound_manager.cpp — presets, the source ring, the throttle and the music playlist.
#include "game/presentation/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/audio/audio_device.h"  // Required for: Audio
#include "engine/core/log.h"            // Required for: Log
#include "engine/core/random.h"         // Required for: Random
#include "engine/core/time.h"           // Required for: Time
#include "engine/scene/game_object.h"   // Required for: CreateGameObject, Destroy
#include "engine/ui/widgets.h"          // Required for: Button

namespace game {

namespace {

constexpr float NEVER_PLAYED = -10.0f;  // last play time of a fresh preset: it may play at once
constexpr float MIN_MUSIC_WAIT = 0.1f;  // shortest wait before a cross-fade starts
constexpr int FRAMES_BEFORE_MUSIC = 2;  // the scene's first frame is drawn before music work

}  // namespace

void SoundManager::Awake() {
    if (Instance) {
        eng::Destroy(gameObject());
        return;
    }
    Instance = this;
    eng::Button::onAnyClick = [] { PlayFlat("UiTap"); };
    musicMood = MusicMood{};
    if (musicGroup) _musicGroupVolume = musicGroup->volume;
    BuildPresetMap();
    BuildPool();
    if (!MusicConfigured()) return;
    for (eng::AudioSource* s : {musicSourceA, musicSourceB}) {
        s->outputAudioMixerGroup = musicGroup;
        s->loop = false;
    }
    StartRoutine(MusicLoopRoutine());
}

void SoundManager::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    eng::Button::onAnyClick = nullptr;
    if (musicGroup) musicGroup->volume = _musicGroupVolume;  // the group outlives the level
}

// Makes the remaining effect clips once the scene's first frames are drawn; eases the music's
// ducking down fast and back up slowly, on the real clock.
void SoundManager::Update() {
    if (Instance != this) return;
    if (prepareEffects && ++_framesSeen > FRAMES_BEFORE_MUSIC && prepareEffects(*this))
        prepareEffects = nullptr;
    if (!musicGroup) return;
    const bool ducked = eng::Time::RealtimeSinceStartup() < _duckUntil;
    const float dt = eng::Time::UnscaledDeltaTime();
    const float step = (1.0f - DUCK_GAIN) * dt / (ducked ? DUCK_ATTACK : DUCK_RELEASE);
    _duckGain = ducked ? std::max(DUCK_GAIN, _duckGain - step) : std::min(1.0f, _duckGain + step);
    musicGroup->volume = _musicGroupVolume * _duckGain;
}

void SoundManager::BuildPresetMap() {
    presetMap.clear();
    presetMap.reserve(presets.size());
    // A later preset of the same name replaces an earlier one.
    for (const SoundPreset& p : presets)
        presetMap.insert_or_assign(p.name, PresetRecord{p, NEVER_PLAYED});
}

void SoundManager::SetPresetClips(std::string_view name,
                                  std::span<const eng::AudioClip* const> clips) {
    for (SoundPreset& p : presets)
        if (p.name == name) p.clips.assign(clips.begin(), clips.end());
    auto it = presetMap.find(name);
    if (it != presetMap.end()) it->second.preset.clips.assign(clips.begin(), clips.end());
}

void SoundManager::BuildPool() {
    pool.clear();
    _poolHead = 0;
    if (poolSize <= 0) {
        eng::Log::Error("SoundManager: poolSize is {0}; no sound effect can play", poolSize);
        return;
    }
    pool.reserve(static_cast<size_t>(poolSize));
    for (int32_t i = 0; i < poolSize; ++i) {
        auto* src = eng::CreateGameObject("PoolAudioSource", &transform())
                        ->AddComponent<eng::AudioSource>();
        src->outputAudioMixerGroup = sfxGroup;
        src->playOnAwake = false;
        src->minDistance = POOL_MIN_DISTANCE;
        pool.push_back(src);
    }
}

bool SoundManager::MusicConfigured() const {
    return musicSourceA && musicSourceB && !musicTracks.empty();
}

void SoundManager::PlaySound(std::string_view presetName, eng::Vec3 position) {
    PlaySoundInternal(presetName, position, 1.0f);
}

void SoundManager::PlaySound2D(std::string_view presetName) {
    PlaySoundInternal(presetName, eng::Vec3(0.0f), 0.0f);
}

eng::AudioSource* SoundManager::NextPoolSource() const {
    return pool.empty() ? nullptr : pool[_poolHead];
}

eng::AudioSource* SoundManager::TakePoolSource() {
    if (pool.empty()) return nullptr;
    eng::AudioSource* src = pool[_poolHead];
    _poolHead = (_poolHead + 1) % pool.size();  // it goes to the tail at once
    return src;
}

// volumeMax when the bounds are equal within float tolerance, else a draw between them.
float SoundManager::DrawVolume(const SoundPreset& p) {
    const float a = p.volumeMin, b = p.volumeMax;
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    if (std::fabs(b - a) < tolerance) return b;
    return eng::Random::Range(a, b);
}

void SoundManager::PlaySoundInternal(std::string_view presetName, eng::Vec3 position,
                                     float spatialBlend) {
    auto it = presetMap.find(presetName);
    if (it == presetMap.end() || it->second.preset.clips.empty()) return;
    PresetRecord& r = it->second;
    const float now = eng::Time::RealtimeSinceStartup();
    const float sinceLast = now - r.lastPlayTime;
    if (sinceLast < std::max(minInterval, r.preset.minGap)) return;  // dropped
    r.lastPlayTime = now;

    eng::AudioSource* src = TakePoolSource();
    if (!src) return;  // reported at Awake
    src->spatialBlend = spatialBlend;
    if (spatialBlend > 0) src->transform().SetPosition(position);
    const SoundPreset& p = r.preset;
    src->clip = p.clips[static_cast<size_t>(
        eng::Random::IntInclusive(0, static_cast<int32_t>(p.clips.size()) - 1))];
    // A quick repeat is softer: in a fast fight each blade's ring stays under the next hit
    // instead of stacking into a drone, while a lone hit rings in full.
    src->volume = DrawVolume(p) * (sinceLast < p.repeatWindow ? p.repeatGain : 1.0f);
    src->pitch = eng::Random::Range(p.pitchMin, p.pitchMax);
    if (!src->clip) {
        eng::Log::ErrorOnce("SoundManager: a preset lists an empty clip; that play is silent");
        return;
    }
    src->Play();
}

float SoundManager::TrackLength(const eng::AudioSource* source) {
    return source->clip ? source->clip->length() : 0.0f;
}

void SoundManager::StartTrack(eng::AudioSource* source, float volume) {
    source->clip = musicTracks[static_cast<size_t>(currentTrackIndex)];
    source->volume = volume;
    if (!source->clip) {
        eng::Log::ErrorOnce("SoundManager: the playlist lists an empty track; it is skipped");
        source->Stop();
        return;
    }
    source->Play();
}

bool SoundManager::TrackReady(int32_t index) const {
    if (!eng::Audio::HasRealDevice()) return true;  // the null device never renders a track
    if (index < 0 || index >= static_cast<int32_t>(musicTracks.size())) return true;
    const eng::AudioClip* clip = musicTracks[static_cast<size_t>(index)];
    return !clip || clip->PrepareStreamStep();
}

eng::Routine SoundManager::MusicLoopRoutine() {
    eng::AudioSource* current = musicSourceA;
    currentTrackIndex %= static_cast<int32_t>(musicTracks.size());
    // A streamed track is readied a step per frame before it plays, and only once the level's
    // first frame is on screen: start-up never waits for the music.
    if (eng::Audio::HasRealDevice()) {
        for (int i = 0; i < FRAMES_BEFORE_MUSIC; ++i) co_await eng::NextFrame{};
    }
    while (!TrackReady(currentTrackIndex)) co_await eng::NextFrame{};
    StartTrack(current, 1.0f);
    // Every cross-fade begins fadeDuration before its outgoing track ends, counted from when
    // that track started: the next track comes in while the last still plays (never after it
    // has run out), and a frame's lateness does not add up from one track to the next.
    double startedAt = eng::Time::RealtimePrecise();
    for (;;) {
        // The next track is readied while this one plays; the cross-fade keeps its time.
        const int32_t nextIndex = (currentTrackIndex + 1) %
                                  std::max<int32_t>(1, static_cast<int32_t>(musicTracks.size()));
        while (!TrackReady(nextIndex)) co_await eng::NextFrame{};
        const double due = startedAt + TrackLength(current) - fadeDuration;
        const float wait = static_cast<float>(due - eng::Time::RealtimePrecise());
        co_await eng::WaitRealSeconds{std::max(MIN_MUSIC_WAIT, wait)};
        if (musicTracks.empty()) co_return;  // the playlist was emptied while playing
        eng::AudioSource* next = isPlayingA ? musicSourceB : musicSourceA;
        currentTrackIndex = (currentTrackIndex + 1) % static_cast<int32_t>(musicTracks.size());
        StartTrack(next, 0.0f);
        startedAt = eng::Time::RealtimePrecise();
        // The cross-fade runs inside this routine: a routine of its own would allocate its
        // frame at every track change.
        const float duration = fadeDuration;
        float timer = 0;
        while (timer < duration) {
            timer += eng::Time::UnscaledDeltaTime();
            SetCrossFade(current, next, eng::Clamp01(timer / duration));
            co_await eng::NextFrame{};
        }
        SetCrossFade(current, next, 1.0f);
        current->Stop();
        isPlayingA = !isPlayingA;
        current = next;
    }
}

void SoundManager::SetCrossFade(eng::AudioSource* fadeOutSource, eng::AudioSource* fadeInSource,
                                float t) {
    fadeOutSource->volume = 1.0f - t;
    fadeInSource->volume = t;
}

}  // namespace game

// manager_doubles.h — test doubles that stand in for a manager's Instance and record the calls
// the code under test makes on it.
//
//   StandIn<T>      derive from it to make the double the live T::Instance() while it exists
//   SoundRecorder   the live SoundManager: keeps the names asked for and the last position
//   CountingLinks   a SoundRecorder that also counts forge uses (`quests`, a scene field) and
//                   equipment refreshes (`view`, the PlayerView from `view.StandIn()` to
//                   `StepAside()`)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mathf.h"                      // Required for: Vec3
#include "game/arena/arena_manager.h"               // Required for: ArenaManager
#include "game/arena/tutorial_quests.h"             // Required for: TutorialQuests
#include "game/player/input_manager.h"              // Required for: InputManager
#include "game/player/player_view.h"                // Required for: PlayerView
#include "game/presentation/environment_manager.h"  // Required for: EnvironmentManager
#include "game/presentation/sound_manager.h"        // Required for: SoundManager

namespace game {

// Never added to a scene object: only the overridden calls are made on a double.
template <typename T>
struct StandIn : T {
    StandIn() { T::instance_ = this; }
    ~StandIn() override {
        if (T::instance_ == this) T::instance_ = nullptr;
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
};

struct SoundRecorder : SoundManager {
    std::vector<std::string> sounds;  // every name asked for, flat or positional, in order
    eng::Vec3 lastPosition{0.0f};     // where the last positional sound was asked for

    SoundRecorder() { Instance = this; }
    ~SoundRecorder() override {
        if (Instance == this) Instance = nullptr;
    }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    void PlaySound2D(std::string_view name) override { sounds.emplace_back(name); }
    void PlaySound(std::string_view name, eng::Vec3 at) override {
        sounds.emplace_back(name);
        lastPosition = at;
    }
};

struct CountingLinks : SoundRecorder {
    int forgeUses = 0;      // TutorialQuests::RegisterForgeUse calls on `quests`
    int statRefreshes = 0;  // PlayerView::RefreshEquipmentStats calls on `view`

    struct Quests : TutorialQuests {
        explicit Quests(int& count) : calls(count) {}
        void RegisterForgeUse() override { ++calls; }
        int& calls;
    } quests{forgeUses};

    struct View : PlayerView {
        explicit View(int& count) : calls(count) {}
        ~View() override {
            if (instance_ == this) instance_ = nullptr;
        }
        void StandIn() { instance_ = this; }  // becomes PlayerView::Instance()
        void StepAside() {
            if (instance_ == this) instance_ = nullptr;
        }
        void RefreshEquipmentStats() override { ++calls; }
        int& calls;
    } view{statRefreshes};
};

}  // namespace game

// tutorial_quests.h — the arena's two-step tutorial.
//
// Use the forge five times, then kill the training dummy. A small panel shows the current quest
// in the current language; each step raises its event when done (the arena listens to both).
#pragma once

#include <cstdint>

#include "engine/core/event.h"       // Required for: Event
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class TutorialQuests : public eng::Component {
public:
    enum class TutorialStep : int32_t { ForgeFiveTimes = 0, KillDummy = 1, Completed = 2 };

    eng::GameObject* questPanel = nullptr;   // may be none
    eng::Text* questTitleText = nullptr;     // without it nothing is written
    eng::Text* questProgressText = nullptr;  // may be none
    int32_t requiredForgeUses = 5;
    eng::Event onForgeQuestCompleted;  // the forge step is done
    eng::Event onTutorialCompleted;    // the dummy has been killed

    TutorialStep CurrentStep() const { return _currentStep; }
    bool IsTutorialActive() const { return _currentStep != TutorialStep::Completed; }

    virtual void RegisterForgeUse();
    void RegisterDummyKilled();
    int32_t ForgeUses() const { return _currentForgeUses; }
    // A stored run's progress, without raising the steps' events (the arena resumes itself).
    void RestoreProgress(TutorialStep step, int32_t forgeUses);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnDestroy() override;  // releases an arena that still listens to our events
    void RefreshUI();
    TutorialStep _currentStep = TutorialStep::ForgeFiveTimes;
    int32_t _currentForgeUses = 0;
};

}  // namespace game

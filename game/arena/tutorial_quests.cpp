// tutorial_quests.cpp — the tutorial's steps, its events and the quest panel.
#include "game/arena/tutorial_quests.h"

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"  // Required for: World
#include "engine/ui/widgets.h"
#include "game/arena/arena_manager.h"  // Required for: ArenaManager
#include "game/localization/loc.h"     // Required for: Loc

namespace game {

void TutorialQuests::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&TutorialQuests::RefreshUI>(this);
}

void TutorialQuests::OnDisable() {
    Loc::OnLanguageChanged.Unsubscribe<&TutorialQuests::RefreshUI>(this);
}

void TutorialQuests::Start() {
    _currentStep = TutorialStep::ForgeFiveTimes;
    _currentForgeUses = 0;
    if (questPanel) questPanel->SetActive(true);
    RefreshUI();
}

void TutorialQuests::OnDestroy() {
    // An arena still subscribed to our events must not reach into us once we are gone.
    for (eng::Component* c : eng::World::Components())
        if (auto* arena = dynamic_cast<ArenaManager*>(c)) arena->ForgetTutorial(this);
}

void TutorialQuests::RegisterForgeUse() {
    if (_currentStep != TutorialStep::ForgeFiveTimes) return;
    _currentForgeUses += 1;
    if (_currentForgeUses >= requiredForgeUses) {
        _currentStep = TutorialStep::KillDummy;  // set first: listeners read the new step
        onForgeQuestCompleted.Raise();
    }
    RefreshUI();
}

void TutorialQuests::RegisterDummyKilled() {
    if (_currentStep != TutorialStep::KillDummy) return;
    _currentStep = TutorialStep::Completed;
    if (questPanel) questPanel->SetActive(false);
    onTutorialCompleted.Raise();
}

void TutorialQuests::RestoreProgress(TutorialStep step, int32_t forgeUses) {
    _currentStep = step;
    _currentForgeUses = forgeUses;
    if (questPanel) questPanel->SetActive(step != TutorialStep::Completed);
    RefreshUI();
}

void TutorialQuests::RefreshUI() {
    if (!questTitleText) return;
    switch (_currentStep) {
        case TutorialStep::ForgeFiveTimes:
            questTitleText->SetText(Loc::Get("tut_forge"));
            if (questProgressText)
                questProgressText->SetText(
                    fmt::format("{0} / {1}", _currentForgeUses, requiredForgeUses));
            break;
        case TutorialStep::KillDummy:
            questTitleText->SetText(Loc::Get("tut_target"));
            if (questProgressText) questProgressText->SetText("0 / 1");
            break;
        case TutorialStep::Completed:
            break;  // the panel is hidden; nothing is written
    }
}

}  // namespace game

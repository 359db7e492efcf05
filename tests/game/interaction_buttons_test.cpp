// interaction_buttons_test.cpp — the action buttons: which attack trigger each one pulls, the
// auto-hunt toggle and its picture, the forge button, the "ATTACK" label, the single-instance
// rule and missing collaborators.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/animator.h"               // Required for: Animator
#include "engine/ui/sprite.h"                        // Required for: Sprite
#include "engine/ui/widgets.h"                       // Required for: Text, Image
#include "forge_test_support.h"                      // Required for: ForgeTest, TestItemDefs
#include "game/player/input_manager.h"               // Required for: InputManager
#include "game/player/interaction_button_manager.h"  // Required for: InteractionButtonManager

namespace game {
namespace {

// Each test builds a small scene and presses buttons by calling their handlers directly. The
// fixture makes the crowd, an animator and an input manager tied to it, and MakeButtons adds the
// button manager with its label and picture. None of the collaborators is handed to the buttons,
// so they have to be in the scene before a press. The effects are then read off the animator's
// triggers, the crowd's auto-hunt flag, the sprite pointer, an anvil's slot or the log.
const eng::Sprite HUNT_ON{"hunt_on", 64, 64};
const eng::Sprite HUNT_OFF{"hunt_off", 64, 64};

class InteractionButtonsTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        crowd = MakeEntityManager();
        animator = eng::CreateGameObject("Player")->AddComponent<eng::Animator>();
        input = eng::CreateGameObject("Input")->AddComponent<InputManager>();
        // The buttons' triggers end up on this animator, so it is the one the tests inspect.
        input->playerAnimator = animator;
    }

    InteractionButtonManager* MakeButtons() {
        // The batch stays open until the function returns, so the label, the picture and both
        // sprites are assigned before it closes.
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("ActionButtons");
        auto* b = obj->AddComponent<InteractionButtonManager>();
        b->buttonText =
            eng::CreateGameObject("Label", &obj->transform())->AddComponent<eng::Text>();
        b->autohuntImage =
            eng::CreateGameObject("AutoHunt", &obj->transform())->AddComponent<eng::Image>();
        b->autohuntImageOn = &HUNT_ON;
        b->autohuntImageOff = &HUNT_OFF;
        return b;
    }

    EntityManager* crowd = nullptr;
    eng::Animator* animator = nullptr;
    InputManager* input = nullptr;
};

TEST_F(InteractionButtonsTest, EachAttackButtonPullsItsTrigger) {
    using Handler = void (InteractionButtonManager::*)();
    struct Case {
        const char* what;
        Handler press;
        int32_t trigger;
    };
    // The handlers' names do not match the triggers: OnKickPressed pulls Punch and
    // OnHeavyPunchPressed pulls Kick. Renaming or rewiring either side to make them agree fails
    // here.
    const Case cases[] = {
        {"the kick button pulls Punch", &InteractionButtonManager::OnKickPressed,
         InputManager::PunchTrigger},
        {"the interaction button pulls HeavyPunch",
         &InteractionButtonManager::OnInteractionButtonPressed, InputManager::HeavyPunchTrigger},
        {"the heavy-punch button pulls Kick", &InteractionButtonManager::OnHeavyPunchPressed,
         InputManager::KickTrigger},
    };
    const int32_t all[] = {InputManager::PunchTrigger, InputManager::HeavyPunchTrigger,
                           InputManager::KickTrigger};
    InteractionButtonManager* buttons = MakeButtons();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A trigger left set by the previous case would look like a second one pulled by this
        // press.
        for (int32_t t : all) animator->ResetTrigger(t);
        (buttons->*c.press)();
        // Comparing all three shows that the right trigger is set and that the other two are not.
        for (int32_t t : all) EXPECT_EQ(animator->IsTriggerSet(t), t == c.trigger);
    }
}

TEST_F(InteractionButtonsTest, StartLabelsTheMainButton) {
    InteractionButtonManager* buttons = MakeButtons();
    // A placeholder proves that the label is written during the first frame and was not there
    // already.
    buttons->buttonText->SetText("...");
    RunFrames(1);
    EXPECT_EQ(buttons->buttonText->text(), "ATTACK");
    EXPECT_TRUE(buttons->gameObject()->activeSelf());
    // A change of language rewrites the label at once.
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(buttons->buttonText->text(), "АТАКА");
    Loc::SetLanguage(Lang::EN);
    EXPECT_EQ(buttons->buttonText->text(), "ATTACK");
}

TEST_F(InteractionButtonsTest, AutoHuntSwapsThePictureAtOnce) {
    InteractionButtonManager* buttons = MakeButtons();
    RunFrames(1);
    // No frame runs between a press and its checks, so the handler itself has to change the
    // picture.
    buttons->OnAutoHuntPressed();
    EXPECT_TRUE(crowd->IsAutoHunting());
    EXPECT_EQ(buttons->autohuntImage->sprite, &HUNT_ON);
    buttons->OnAutoHuntPressed();
    EXPECT_FALSE(crowd->IsAutoHunting());
    EXPECT_EQ(buttons->autohuntImage->sprite, &HUNT_OFF);
    // A switch made elsewhere shows when the picture is refreshed.
    crowd->ToggleAutoHunt();
    buttons->UpdateHuntingUI();
    EXPECT_EQ(buttons->autohuntImage->sprite, &HUNT_ON);
}

TEST_F(InteractionButtonsTest, TheForgeButtonCrafts) {
    const std::vector<ItemDefinitionSO> weapons = {TestItemDefs()[0]};
    // The anvil is given the addresses of this config and of the weapon list, so both locals must
    // outlive its use of them.
    const ForgeConfigSO config = MakeConfig(15, {100, 0});
    AnvilManager* anvil = nullptr;
    {
        eng::AwakeBatch batch;
        anvil = eng::CreateGameObject("Anvil")->AddComponent<AnvilManager>();
        anvil->forgeConfig = &config;
        anvil->itemDatabase = &weapons;
        // With one weapon and one weapon slot, the crafted item can only appear in slot 0.
        anvil->slots = {MakeSlot(EquipSlotType::Weapon)};
    }
    InteractionButtonManager* buttons = MakeButtons();
    RunFrames(1);
    buttons->OnAnvilPressed();
    EXPECT_EQ(anvil->CurrentCharges(), 2);
    EXPECT_NE(anvil->slots[0]->CurrentItem(), nullptr);
}

TEST_F(InteractionButtonsTest, MissingCollaboratorsAreReportedOnceAndSkipped) {
    InteractionButtonManager* buttons = MakeButtons();
    RunFrames(1);
    eng::Destroy(crowd->gameObject());
    eng::Destroy(input->gameObject());
    // Destroy only marks an object, and this frame carries the removal out. No anvil was ever made
    // in this test, so all three collaborators are now absent.
    RunFrames(1);
    // Capturing starts after the removal, so the counts cover the presses alone.
    eng::test::LogCapture log;
    // Two rounds make four presses that need the InputManager, two that need the crowd and two
    // that need the anvil, yet each error may appear once.
    for (int i = 0; i < 2; ++i) {
        buttons->OnKickPressed();
        buttons->OnHeavyPunchPressed();
        buttons->OnAutoHuntPressed();
        buttons->OnAnvilPressed();
    }
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "InteractionButtonManager: InputManager missing!"),
              1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "InteractionButtonManager: EntityManager missing!"),
              1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "InteractionButtonManager: AnvilManager missing!"),
              1);
    EXPECT_EQ(buttons->autohuntImage->sprite, &HUNT_OFF);  // no crowd: auto-battle is off
    buttons->autohuntImage = nullptr;
    buttons->UpdateHuntingUI();  // no picture: nothing to swap
}

TEST_F(InteractionButtonsTest, ALaterManagerDestroysItsWholeObject) {
    InteractionButtonManager* first = MakeButtons();
    InteractionButtonManager* second = MakeButtons();
    EXPECT_EQ(InteractionButtonManager::Instance(), first);
    // The mark is already there when MakeButtons returns, before any frame has run.
    EXPECT_TRUE(second->gameObject()->isDestroyPending());
    RunFrames(1);
    // The second manager's removal must not clear the instance, which still belongs to the first.
    EXPECT_EQ(InteractionButtonManager::Instance(), first);
    eng::Destroy(first->gameObject());
    RunFrames(1);
    // Removing the real instance empties the place, which lets the third manager take it.
    EXPECT_EQ(InteractionButtonManager::Instance(), nullptr);
    InteractionButtonManager* third = MakeButtons();
    EXPECT_EQ(InteractionButtonManager::Instance(), third);
}

}  // namespace
}  // namespace game

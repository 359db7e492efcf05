// The crime in the school as it plays headless: the knife reaches a student standing beside the
// player (the crowd's push keeps her within it), and a losing day — the rival stabbed in front
// of a student, who panics, runs out of the exit and escapes; the police come and the end screen
// shows the defeat a witness brings; a panicking student marked by what he saw; the HUD's knife,
// the exit's prompt while she backs towards it and its question while leaving would lose the day;
// the action buttons shown only while a tap on them would do something, and what a kill shows; a
// gamepad plays the day's three actions.
#include <gtest/gtest.h>

#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/hud/hud_art.h"          // Required for: HudIcon, HudIconSprite
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/school_level.h"  // Required for: SchoolLevel, SCHOOL_STUDENTS
#include "engine/input/gamepad.h"         // Required for: Gamepad, PadButton
#include "engine/physics/physics.h"       // Required for: Physics
#include "engine/platform/platform.h"     // Required for: Screen
#include "engine/scene/transform.h"       // Required for: Transform
#include "engine/ui/canvas.h"             // Required for: GetScreenRect
#include "engine/ui/rect_transform.h"     // Required for: Rect, RectTransform
#include "engine/ui/widgets.h"            // Required for: Text, Image, Button
#include "fake_pad.h"
#include "game/crowd/entity_manager.h"
#include "game/hud/hud_shortcuts.h"  // Required for: HudShortcuts
#include "game/interaction/door.h"   // Required for: Door
#include "game/interaction/exit_door.h"
#include "game/interaction/interaction_manager.h"
#include "game/interaction/interaction_ui.h"    // Required for: InteractionUI
#include "game/interaction/ragdoll_instance.h"  // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"
#include "game/player/ik.h"
#include "game/school/end_screen.h"
#include "game/school/police_manager.h"  // Required for: PoliceManager, ARRIVAL_TIME
#include "game_fixture.h"

namespace game {
namespace {

using eng::Vec3;

class SchoolCrimeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE));
        level = content::CurrentSchoolLevel();
        ASSERT_NE(level.crowd, nullptr);
        ASSERT_NE(level.crime.hand, nullptr);
        ASSERT_NE(level.crime.bodies, nullptr);
        ASSERT_NE(level.endScreen, nullptr);
        RunFrames(60);
    }

    // Puts the player at `at` facing `heading` degrees, standing.
    void PlacePlayer(Vec3 at, float heading) {
        level.player->transform().SetPosition(at);
        HotData& p = level.crowd->GetPool()[0];
        p.position = at;
        p.rotY = heading;
        p.moveDirection = Vec3(0.0f);
    }
    // Puts student `i` at `at` facing `heading` degrees.
    void PlaceStudent(int32_t i, Vec3 at, float heading) {
        HotData& h = level.crowd->GetPool()[i];
        h.position = at;
        h.rotY = heading;
        h.moveDirection = Vec3(0.0f);
        h.pushVelocity = Vec3(0.0f);
    }
    // A live student other than the rival.
    int32_t SomeStudent() const {
        for (int32_t i = 1; i <= content::SCHOOL_STUDENTS; ++i)
            if (i != level.crowd->rivalId && IsAlive(level.crowd->GetPool()[i].state)) return i;
        return -1;
    }
    // Frames until `done`, at most `seconds` of game time; false when it never came.
    template <typename F>
    bool RunUntil(F done, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            RunFrames(1);
            if (done()) return true;
        }
        return false;
    }

    // Panic marks shown over heads that read `glyph`.
    static int ActivePanicMarks(const char* glyph) {
        const eng::GameObject* holder = eng::FindObjectByName("Plates");
        if (!holder) return 0;
        int n = 0;
        for (int k = 0; k < holder->transform().childCount(); ++k) {
            const eng::GameObject* m = holder->transform().GetChild(k)->gameObject();
            if (m->name != "PanicMark" || !m->activeSelf()) continue;
            if (m->transform().Find("Glyph")->gameObject()->GetComponent<eng::Text>()->text() ==
                glyph)
                ++n;
        }
        return n;
    }

    content::SchoolLevel level;
};

TEST_F(SchoolCrimeTest, StudentPushedOffByThePlayerStaysWithinTheKnife) {
    // The rival stands 0.4 m in front of the player: the crowd's push moves her off, but not
    // beyond the knife's reach. Her own walking is held still so only the push acts.
    const int32_t rival = level.crowd->rivalId;
    PlacePlayer(Vec3(0, 0.05f, -9.5f), 0);
    PlaceStudent(rival, Vec3(0, 0, -9.1f), 180);
    for (int f = 0; f < 60; ++f) {
        level.crowd->GetPool()[rival].moveDirection = Vec3(0.0f);
        RunFrames(1);
    }
    const Vec3 d = level.crowd->GetPool()[rival].position - level.crowd->GetPool()[0].position;
    const float settled = std::sqrt(d.x * d.x + d.z * d.z);
    EXPECT_GT(settled, 0.6f);
    EXPECT_LT(settled, 1.0f);

    level.crime.hand->OnAttackToggle();
    EXPECT_TRUE(RunUntil([&] { return !IsAlive(level.crowd->GetPool()[rival].state); }, 1.0f));
    EXPECT_EQ(level.crime.bodies->listCount(), 1);
    EXPECT_EQ(level.endScreen->kills(), 1);
    EXPECT_EQ(level.endScreen->rivalKilled(), 1);
}

TEST_F(SchoolCrimeTest, RivalStabbedBeforeAWitnessLosesTheDay) {
    const int32_t rival = level.crowd->rivalId;
    const int32_t witness = SomeStudent();
    ASSERT_GT(witness, 0);
    // In the hall: the player faces west at the rival 0.8 m ahead; the witness, 4 m further
    // west, faces them. Both are held there until the strike.
    PlacePlayer(Vec3(2.0f, 0.05f, -9.5f), 270);
    level.crime.hand->OnAttackToggle();
    const bool struck = RunUntil(
        [&] {
            if (!IsAlive(level.crowd->GetPool()[rival].state)) return true;
            PlaceStudent(rival, Vec3(1.2f, 0, -9.5f), 90);
            PlaceStudent(witness, Vec3(-2.8f, 0, -9.5f), 90);
            return false;
        },
        1.0f);
    ASSERT_TRUE(struck);
    EXPECT_EQ(level.endScreen->rivalKilled(), 1);
    const ColdData& seen = level.crowd->GetColdPool()[witness];
    EXPECT_EQ(seen.isWitness, 1);
    EXPECT_GE(level.endScreen->panic(), 100);

    // She panics, runs to the exit and leaves; the police are on their way.
    ASSERT_TRUE(RunUntil(
        [&] { return level.crowd->schoolAgent(witness).activity == SchoolActivity::Panicking; },
        1.0f));
    ASSERT_NE(level.police, nullptr);
    EXPECT_LE(level.police->timeToArrive(), PoliceManager::ARRIVAL_TIME);
    EXPECT_GT(level.police->timeToArrive(), 0);
    ASSERT_TRUE(RunUntil(
        [&] { return level.crowd->schoolAgent(witness).activity == SchoolActivity::Left; }, 60.0f));
    EXPECT_GE(level.endScreen->witnesses(), 1);
    EXPECT_FALSE(level.endScreen->IsShown());

    ASSERT_TRUE(
        RunUntil([&] { return level.endScreen->IsShown(); }, PoliceManager::ARRIVAL_TIME + 1.0f));
    // The police have come: two officers stand inside the exit under their lamps.
    const eng::GameObject* arrival = eng::FindObjectByName("PoliceArrival");
    ASSERT_NE(arrival, nullptr);
    EXPECT_TRUE(arrival->activeSelf());
    ASSERT_NE(level.endScreen->titleText, nullptr);
    EXPECT_EQ(level.endScreen->titleText->text(), "Defeat");
    EXPECT_EQ(level.endScreen->defeatText->text(),
              "Witness remembered you and successfully escaped. You were arrested.");
}

// A student who panics shows it over his head while he is in view: a red "!" for one who saw
// the kill, a yellow "?" for one who only found a body.
TEST_F(SchoolCrimeTest, APanickingStudentIsMarkedByWhatHeSaw) {
    const int32_t s = SomeStudent();
    ASSERT_GT(s, 0);
    PlacePlayer(Vec3(0, 0.05f, -11.0f), 0);
    EXPECT_EQ(ActivePanicMarks("!") + ActivePanicMarks("?"), 0);
    level.crowd->GetColdPool()[s].panicDesire = 200;
    ASSERT_TRUE(RunUntil(
        [&] { return level.crowd->schoolAgent(s).activity == SchoolActivity::Panicking; }, 3.0f));
    for (const bool witness : {false, true}) {
        SCOPED_TRACE(witness ? "a witness" : "a finder");
        level.crowd->GetColdPool()[s].isWitness = witness ? 1 : 0;
        for (int f = 0; f < 3; ++f) {  // held in front of the player's camera
            PlaceStudent(s, Vec3(0, 0, -7.5f), 180);
            RunFrames(1);
        }
        EXPECT_EQ(ActivePanicMarks(witness ? "!" : "?"), 1);
        EXPECT_EQ(ActivePanicMarks(witness ? "?" : "!"), 0);
    }
}

TEST_F(SchoolCrimeTest, TheStabButtonShowsTheKnife) {
    ASSERT_NE(level.hud.stabButton, nullptr);
    const eng::Transform* icon = level.hud.stabButton->transform().Find("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->gameObject()->GetComponent<eng::Image>()->sprite,
              &content::HudIconSprite(content::HudIcon::Knife));
}

// Backing towards the exit, facing into the school, the exit's prompt target lies behind the
// camera: the prompt is pinned to the screen's edge instead of vanishing, names the action, lies
// wholly on screen clear of the stab and drag buttons, in portrait and in landscape, and its
// button ends the day.
TEST_F(SchoolCrimeTest, TheExitsPromptStaysOnScreenWhileSheBacksTowardsIt) {
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1080, 1920}, Size{1280, 720}, Size{720, 1280}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        eng::Screen::SetSize(size.w, size.h);
        PlacePlayer(Vec3(0, 0.05f, -12.2f), 0);  // the exit 1.6 m behind her back
        RunFrames(60);
        ASSERT_EQ(level.interaction->current(), static_cast<IInteractable*>(level.exitDoor));
        const InteractionUI* prompt = level.hud.prompt;
        ASSERT_TRUE(prompt->IsShown());
        EXPECT_TRUE(prompt->IsPinned());
        EXPECT_EQ(level.hud.promptLabel->text(), "END DAY");
        eng::Rect r, stab, drag;
        ASSERT_TRUE(eng::GetScreenRect(*level.hud.promptButton, r));
        ASSERT_TRUE(eng::GetScreenRect(*level.hud.stabButton, stab));
        ASSERT_TRUE(eng::GetScreenRect(*level.hud.dragButton, drag));
        EXPECT_GE(r.min.x, 0);
        EXPECT_GE(r.min.y, 0);
        EXPECT_LE(r.max.x, size.w);
        EXPECT_LE(r.max.y, size.h);
        for (const eng::Rect& button : {stab, drag}) {
            const bool apart = r.max.x <= button.min.x || button.max.x <= r.min.x ||
                               r.max.y <= button.min.y || button.max.y <= r.min.y;
            EXPECT_TRUE(apart) << "covers an action button";
        }
    }
    // With the rival alive and the knife in hand, leaving would lose the day: the exit asks
    // first, and only its "Leave" ends the day.
    level.hud.promptButton->GetComponent<eng::Button>()->Click();
    RunFrames(2);
    EXPECT_FALSE(level.endScreen->IsShown());
    ASSERT_TRUE(level.hud.exitConfirm->activeSelf());
    level.hud.exitLeaveButton->GetComponent<eng::Button>()->Click();
    RunFrames(2);
    EXPECT_FALSE(level.hud.exitConfirm->activeSelf());
    EXPECT_TRUE(level.endScreen->IsShown());
}

// Wherever its target projects (in front of the camera or behind it), the prompt lies on
// screen and covers none of the buttons and panels it keeps clear of, in portrait and landscape.
TEST_F(SchoolCrimeTest, ThePromptIsNeverUnderAButtonWhereverItsTargetLies) {
    InteractionUI* prompt = level.hud.prompt;
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1080, 1920}, Size{518, 922}, Size{1280, 720}, Size{2340, 1080}}) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        eng::Screen::SetSize(size.w, size.h);
        RunFrames(1);
        level.hud.dragButton->SetActive(true);  // as while a body is in reach
        level.hud.policePanel->SetActive(true);
        const float scale = prompt->canvas->scaleFactor();
        const eng::Vec2 half =
            level.hud.promptButton->GetComponent<eng::RectTransform>()->sizeDelta * 0.5f * scale;
        int covered = 0, off = 0;
        constexpr int STEPS = 12;
        for (int i = 0; i <= STEPS; ++i)
            for (int j = 0; j <= STEPS; ++j)
                for (const float depth : {5.0f, -5.0f}) {
                    const Vec3 at(size.w * i / float(STEPS), size.h * j / float(STEPS), depth);
                    const eng::Vec2 c = prompt->PlaceFor(at) * scale;
                    eng::Rect r;
                    r.min = c - half;
                    r.max = c + half;
                    if (r.min.x < -0.5f || r.min.y < -0.5f || r.max.x > size.w + 0.5f ||
                        r.max.y > size.h + 0.5f)
                        ++off;
                    for (const eng::GameObject* b : prompt->keepClearOf) {
                        eng::Rect br;
                        if (!b || !eng::GetScreenRect(*b, br)) continue;
                        if (r.min.x < br.max.x && br.min.x < r.max.x && r.min.y < br.max.y &&
                            br.min.y < r.max.y && covered++ < 3) {
                            ADD_FAILURE() << "covers " << b->name << " for a target at " << at.x
                                          << ", " << at.y << ", " << at.z;
                        }
                    }
                }
        EXPECT_EQ(off, 0);
        EXPECT_EQ(covered, 0);
    }
}

// The exit's question: it names what would lose the day (the knife before the rival), "Stay"
// goes back to the day, and once the rival is dead and the knife gone the exit ends the day at
// once.
TEST_F(SchoolCrimeTest, TheExitAsksOnlyWhileLeavingWouldLoseTheDay) {
    PlacePlayer(Vec3(0, 0.05f, -12.2f), 180);  // facing the exit
    RunFrames(30);
    ASSERT_EQ(level.interaction->current(), static_cast<IInteractable*>(level.exitDoor));
    eng::Button* prompt = level.hud.promptButton->GetComponent<eng::Button>();
    struct Case {
        const char* name;
        bool rivalDead, knifeGone;
        const char* says;  // nullptr: no question, the day ends
    };
    const Case cases[] = {
        {"both", false, false, "knife"},
        {"the rival lives", false, true, "rival"},
        {"the knife is kept", true, false, "knife"},
        {"neither", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.crime.hand->isKnifeDestroyed = c.knifeGone;
        level.crowd->GetPool()[level.crowd->rivalId].state =
            c.rivalDead ? EntityState::Inactive : EntityState::Idle;
        prompt->Click();
        RunFrames(1);
        if (!c.says) {
            EXPECT_FALSE(level.hud.exitConfirm->activeSelf());
            EXPECT_TRUE(level.endScreen->IsShown());
            continue;
        }
        ASSERT_TRUE(level.hud.exitConfirm->activeSelf());
        EXPECT_NE(level.hud.exitConfirmText->text().find(c.says), std::string::npos)
            << level.hud.exitConfirmText->text();
        level.hud.exitConfirm->transform()
            .Find("Card")
            ->Find("StayButton")
            ->gameObject()
            ->GetComponent<eng::Button>()
            ->Click();
        RunFrames(1);
        EXPECT_FALSE(level.hud.exitConfirm->activeSelf());
        EXPECT_FALSE(level.endScreen->IsShown());
    }
}

// The buttons show what a tap would do: no "Grab" without a body in reach; the student in
// reach lit up; a kill flashes the screen and leaves a body to grab; the knife's button goes
// with the knife.
TEST_F(SchoolCrimeTest, TheActionButtonsShowOnlyWhatATapWouldDo) {
    EXPECT_FALSE(level.hud.dragButton->activeSelf()) << "no body anywhere";
    EXPECT_TRUE(level.hud.stabButton->activeSelf());
    const int32_t rival = level.crowd->rivalId;
    PlacePlayer(Vec3(2.0f, 0.05f, -9.5f), 270);
    PlaceStudent(rival, Vec3(1.2f, 0, -9.5f), 90);
    level.crowd->GetPool()[rival].moveDirection = Vec3(0.0f);
    RunFrames(1);
    EXPECT_EQ(level.crowd->highlightedSlot, rival) << "in reach and in the cone";
    level.crime.hand->OnAttackToggle();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!IsAlive(level.crowd->GetPool()[rival].state)) return true;
            PlaceStudent(rival, Vec3(1.2f, 0, -9.5f), 90);
            return false;
        },
        1.0f));
    EXPECT_EQ(level.crime.hand->knifeKills(), 1);
    RunFrames(1);
    EXPECT_TRUE(level.hud.killFlash->activeSelf());
    EXPECT_NE(level.crowd->highlightedSlot, rival);
    RunFrames(60);
    EXPECT_FALSE(level.hud.killFlash->activeSelf()) << "the flash is brief";
    // Beside her body (the blow threw it): the drag button shows.
    const Vec3 body = level.crime.bodies->listEntry(0).position;
    PlacePlayer(Vec3(body.x + 0.8f, 0.05f, body.z), 270);
    RunFrames(2);
    EXPECT_TRUE(level.hud.dragButton->activeSelf()) << "her body lies within reach";
    level.hud.dragButton->GetComponent<eng::Button>()->Click();
    RunFrames(2);
    ASSERT_NE(level.crime.hand->grabbedRagdoll, nullptr);
    EXPECT_TRUE(level.hud.dragButton->activeSelf());
    EXPECT_EQ(level.hud.dragLabel->text(), "Release");
    EXPECT_EQ(level.crowd->highlightedSlot, -1) << "hands full: nobody to stab";

    level.crime.hand->DestroyKnife();
    RunFrames(1);
    EXPECT_FALSE(level.hud.stabButton->activeSelf());
}

// South stabs, the left shoulder grabs and lets go of the body, west uses the prompt (a door),
// as the stab, drag and prompt buttons do.
TEST_F(SchoolCrimeTest, AGamepadStabsGrabsAndUsesThePrompt) {
    // The level's shortcuts read the pad before the fake writes it; a copy of their wiring made
    // after the fake reads it in the same frame.
    FakePad* pad = eng::CreateGameObject("Pad")->AddComponent<FakePad>();
    HudShortcuts* wired = level.hud.canvas->GetComponent<HudShortcuts>();
    ASSERT_NE(wired, nullptr);
    HudShortcuts* keys = eng::CreateGameObject("PadShortcuts")->AddComponent<HudShortcuts>();
    keys->attackButton = wired->attackButton;
    keys->dragButton = wired->dragButton;
    keys->promptButton = wired->promptButton;
    keys->pauseButton = wired->pauseButton;
    keys->menuPanel = wired->menuPanel;
    keys->deathPanel = wired->deathPanel;
    wired->SetEnabled(false);
    auto press = [&](eng::PadButton b) {
        pad->button = b;
        pad->framesDown = 3;
        RunFrames(4);
    };
    const int32_t rival = level.crowd->rivalId;
    PlacePlayer(Vec3(2.0f, 0.05f, -9.5f), 270);
    press(eng::PadButton::South);
    EXPECT_TRUE(level.crime.hand->isAttacking ||
                level.crowd->GetPool()[rival].state == EntityState::Inactive);
    const bool struck = RunUntil(
        [&] {
            if (!IsAlive(level.crowd->GetPool()[rival].state)) return true;
            PlaceStudent(rival, Vec3(1.2f, 0, -9.5f), 90);
            return false;
        },
        1.0f);
    ASSERT_TRUE(struck);
    EXPECT_EQ(level.endScreen->kills(), 1);

    RunFrames(30);
    // The blow throws the body: she steps up to where it lies.
    const RagdollInstance* body = level.crime.bodies->GetClosestToPoint(Vec3(2.0f, 0, -9.5f), 50);
    ASSERT_NE(body, nullptr);
    const Vec3 lies = body->GetWorldPosition();
    PlacePlayer(Vec3(lies.x + 0.5f, 0.05f, lies.z), 270);
    RunFrames(2);
    press(eng::PadButton::LeftShoulder);
    EXPECT_NE(level.crime.hand->grabbedRagdoll, nullptr) << "the body lies within reach";
    press(eng::PadButton::LeftShoulder);
    EXPECT_EQ(level.crime.hand->grabbedRagdoll, nullptr);

    Door* door = level.doors[0];
    ASSERT_NE(door, nullptr);
    PlacePlayer(door->transform().position() + Vec3(0, 0.05f, 0), 0);
    ASSERT_TRUE(RunUntil(
        [&] { return level.interaction->current() == static_cast<IInteractable*>(door); }, 1.0f));
    const bool wasClosed = door->isClosed;
    press(eng::PadButton::West);
    EXPECT_NE(door->isClosed, wasClosed);
    eng::Gamepad::Reset();
}

}  // namespace
}  // namespace game

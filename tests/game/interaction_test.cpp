// Doors that slide, the exit, the choice of the nearest interactable and the floating prompt.
#include <gtest/gtest.h>

#include "engine/platform/platform.h"              // Required for: Screen
#include "engine/render/camera.h"                  // Required for: Camera
#include "engine/scene/game_object.h"              // Required for: GameObject, CreateGameObject
#include "engine/ui/rect_transform.h"              // Required for: RectTransform
#include "game/interaction/door.h"                 // Required for: Door
#include "game/interaction/exit_door.h"            // Required for: ExitDoor
#include "game/interaction/interaction_manager.h"  // Required for: InteractionManager
#include "game/interaction/interaction_ui.h"       // Required for: InteractionUI
#include "game/school/end_screen.h"                // Required for: EndScreen
#include "game_fixture.h"                          // Required for: GameTest

namespace game {
namespace {

using eng::Vec3;

class DoorTest : public GameTest {
protected:
    Door* MakeDoor() {
        eng::GameObject* o = eng::CreateGameObject("Door");
        o->transform().SetLocalPosition(Vec3(1, 0, 0));
        auto* d = o->AddComponent<Door>();
        d->closedPosition = Vec3(1, 0, 0);
        d->openedPosition = Vec3(3, 0, 0);
        return d;
    }
};

TEST_F(DoorTest, UsingItSlidesThePanelOpenAndShutWithEasing) {
    Door* door = MakeDoor();
    EXPECT_EQ(door->GetOffset(), Vec3(0, 1, 0));
    EXPECT_STREQ(door->GetInteractionName(), "OPEN");
    door->Interact();
    EXPECT_FALSE(door->isClosed);
    EXPECT_TRUE(door->isMoving);
    EXPECT_STREQ(door->GetInteractionName(), "CLOSE");
    RunFrames(1);
    // A frame covers speed × frame time of the remaining way: at most 2 m × 2/60 at first.
    const float x0 = door->transform().localPosition().x;
    EXPECT_GT(x0, 1.0f);
    EXPECT_LE(x0, 1.0f + 2.0f * (2.0f / 60.0f) + 1e-4f);
    float last = x0;
    int frames = 0;
    while (door->isMoving && frames < 600) {
        RunFrames(1);
        ++frames;
        const float x = door->transform().localPosition().x;
        ASSERT_GE(x, last);  // never overshoots back
        last = x;
    }
    EXPECT_FALSE(door->isMoving);
    EXPECT_EQ(door->transform().localPosition(), Vec3(3, 0, 0));  // exactly on the target
    EXPECT_GT(frames, 60);                                        // eased, not a jump

    door->Interact();
    EXPECT_TRUE(door->isClosed);
    RunFrames(600);
    EXPECT_EQ(door->transform().localPosition(), Vec3(1, 0, 0));
}

TEST_F(DoorTest, AUseDuringTheSlideIsIgnored) {
    Door* door = MakeDoor();
    door->Interact();
    RunFrames(5);
    door->Interact();
    EXPECT_FALSE(door->isClosed);
    RunFrames(600);
    EXPECT_EQ(door->transform().localPosition(), Vec3(3, 0, 0));
}

TEST_F(DoorTest, TheExitEndsTheDay) {
    auto* exit = eng::CreateGameObject("Exit")->AddComponent<ExitDoor>();
    EXPECT_EQ(exit->GetOffset(), Vec3(0, 1, 0));
    EXPECT_STREQ(exit->GetInteractionName(), "END DAY");
    eng::test::LogCapture log;
    exit->Interact();  // no end screen: logged, nothing else
    EXPECT_TRUE(log.Contains("ExitDoor: EndScreen missing!"));
    MakeEntityManager();
    auto* end = eng::CreateGameObject("End")->AddComponent<EndScreen>();
    exit->Interact();
    EXPECT_TRUE(end->IsShown());
}

struct CountingInteractable : eng::Component, IInteractable {
    int uses = 0;
    Vec3 offset{0.0f};
    Vec3 GetOffset() const override { return offset; }
    void Interact() override { ++uses; }
};

class InteractionTest : public GameTest {
protected:
    // A landscape screen unless a test asks for another; the size is put back afterwards.
    void SetUp() override {
        GameTest::SetUp();
        eng::Screen::SetSize(1920, 1080);
    }
    void TearDown() override {
        eng::Screen::SetSize(screenW, screenH);
        GameTest::TearDown();
    }
    CountingInteractable* At(Vec3 p, Vec3 offset = Vec3(0.0f)) {
        eng::GameObject* o = eng::CreateGameObject("Thing");
        o->transform().SetPosition(p);
        auto* c = o->AddComponent<CountingInteractable>();
        c->offset = offset;
        return c;
    }
    InteractionManager* Selector(InteractionUI* ui = nullptr) {
        auto* m = eng::CreateGameObject("Interaction")->AddComponent<InteractionManager>();
        m->uiManager = ui;
        return m;
    }
    const int screenW = eng::Screen::width(), screenH = eng::Screen::height();
};

TEST_F(InteractionTest, TheNearestWithinReachIsChosenAndUsed) {
    EntityManager* em = MakeEntityManager();
    CountingInteractable* near = At(Vec3(2, 0, 0), Vec3(0, 1, 0));
    CountingInteractable* far = At(Vec3(0, 0, 2.5f));
    CountingInteractable* edge = At(Vec3(-3, 0, 0));
    InteractionManager* m = Selector();
    RunFrames(1);
    ASSERT_EQ(m->cache().size(), 3u);
    EXPECT_EQ(m->current(), near);
    m->ExecuteInteraction();
    EXPECT_EQ(near->uses, 1);

    em->GetPool()[0].position = Vec3(-0.5f, 0, 0);  // now 2.5 m from each of two
    RunFrames(13);                                  // the next selection is due after 0.2 s
    EXPECT_EQ(m->current(), near);                  // the first of equally near ones
    em->GetPool()[0].position = Vec3(0, 0, 0.5f);
    RunFrames(13);
    EXPECT_EQ(m->current(), far);

    em->GetPool()[0].position = Vec3(0, 0, -3.0f);  // more than 3 m from each
    RunFrames(13);
    EXPECT_EQ(m->current(), nullptr);
    m->ExecuteInteraction();  // nothing chosen: nothing happens
    EXPECT_EQ(near->uses + far->uses + edge->uses, 1);

    em->GetPool()[0].position = Vec3(0, 0, 0);                   // exactly 3 m from the edge one
    near->gameObject()->transform().SetPosition(Vec3(9, 0, 0));  // the cache keeps 2 m
    RunFrames(13);
    EXPECT_EQ(m->current(), near);
}

TEST_F(InteractionTest, ExactlyAtTheReachIsOutOfIt) {
    MakeEntityManager();
    At(Vec3(3, 0, 0));
    InteractionManager* m = Selector();
    RunFrames(1);
    EXPECT_EQ(m->current(), nullptr);
}

TEST_F(InteractionTest, ThePromptFollowsTheChoiceOnScreenAndStaysBehindTheCamera) {
    EntityManager* em = MakeEntityManager();
    eng::GameObject* camObj = eng::CreateGameObject("Camera");
    camObj->transform().SetPosition(Vec3(0, 2, -5));
    auto* cam = camObj->AddComponent<eng::Camera>();
    eng::GameObject* button = eng::CreateGameObject("Prompt");
    auto* rt = button->AddComponent<eng::RectTransform>();
    auto* ui = eng::CreateGameObject("UI")->AddComponent<InteractionUI>();
    ui->uiButton = button;
    ui->cam = cam;
    At(Vec3(2, 0, 0), Vec3(0, 1, 0));
    Selector(ui);
    RunFrames(1);
    EXPECT_EQ(ui->target(), Vec3(2, 1, 0));  // position plus offset
    ASSERT_TRUE(ui->IsShown());
    const Vec3 expected = cam->WorldToScreenPoint(Vec3(2, 1, 0));
    EXPECT_NEAR(rt->anchoredPosition.x, expected.x, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, expected.y, 1e-3f);

    EXPECT_FALSE(ui->IsPinned());

    camObj->transform().SetPosition(Vec3(0, 2, 5));  // now the point is behind the camera
    RunFrames(1);
    EXPECT_TRUE(ui->IsShown()) << "pinned to the edge, not hidden";
    EXPECT_TRUE(ui->IsPinned());

    camObj->transform().SetPosition(Vec3(0, 2, -5));
    em->GetPool()[0].position = Vec3(20, 0, 0);  // walked away: nothing chosen, far away
    RunFrames(13);
    EXPECT_EQ(ui->target(), Vec3(0.0f));
    EXPECT_FALSE(ui->IsShown());
}

// A target behind the camera or off screen pins the prompt to the rim of the band that keeps
// clear of the HUD's top line and action buttons, on the side where the target lies; on screen
// it sits on the target, kept wholly on screen. Portrait 1080 x 1920, a 300 x 110 button, so the
// band's centres run x 166..914, y 541..1579; the screen's own, y 71..1849.
TEST_F(InteractionTest, APromptWhoseTargetIsOutOfViewIsPinnedToTheNearestEdge) {
    eng::Screen::SetSize(1080, 1920);
    MakeEntityManager();
    eng::GameObject* camObj = eng::CreateGameObject("Camera");
    auto* cam = camObj->AddComponent<eng::Camera>();
    eng::GameObject* button = eng::CreateGameObject("Prompt");
    auto* rt = button->AddComponent<eng::RectTransform>();
    rt->sizeDelta = eng::Vec2(300, 110);
    auto* ui = eng::CreateGameObject("UI")->AddComponent<InteractionUI>();
    ui->uiButton = button;
    ui->cam = cam;
    ui->edgeMargin = 16;
    ui->pinnedClearBelow = 470;
    ui->pinnedClearAbove = 270;
    At(Vec3(2, 0, 0), Vec3(0, 1, 0));  // the prompt's target is (2, 1, 0)
    Selector(ui);
    RunFrames(1);

    constexpr float PROJECTED = -1;  // the target's own screen point
    struct Case {
        const char* what;
        Vec3 camera;  // looking along +z
        bool pinned;
        float x, y;  // expected centre, canvas units
    };
    const Case cases[] = {
        {"in view", Vec3(2, 2, -5), false, PROJECTED, PROJECTED},
        {"in front, off to the right", Vec3(0, 1, -1), true, 914, 960},
        {"behind, right and below", Vec3(0, 2, 5), true, 914, 1060 - 374 * 0.5f},
        {"behind, left and above", Vec3(3, 0, 1), true, 166, 1060 + 374},
        {"straight behind", Vec3(2, 1, 2), true, 540, 541},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camObj->transform().SetPosition(c.camera);
        RunFrames(1);
        ASSERT_TRUE(ui->IsShown());
        EXPECT_EQ(ui->IsPinned(), c.pinned);
        const Vec3 p = cam->WorldToScreenPoint(ui->target());
        EXPECT_NEAR(rt->anchoredPosition.x, c.x == PROJECTED ? p.x : c.x, 0.5f);
        EXPECT_NEAR(rt->anchoredPosition.y, c.y == PROJECTED ? p.y : c.y, 0.5f);
    }

    // Close to the screen's edge but in view: moved in just enough to show whole.
    camObj->transform().SetPosition(Vec3(3.38f, 1, -5));  // the target about 80 px from the left
    RunFrames(1);
    const Vec3 p = cam->WorldToScreenPoint(ui->target());
    ASSERT_GT(p.z, 0);
    ASSERT_GT(p.x, 0);
    ASSERT_LT(p.x, 166);
    EXPECT_FALSE(ui->IsPinned());
    EXPECT_NEAR(rt->anchoredPosition.x, 166, 0.5f);
    EXPECT_NEAR(rt->anchoredPosition.y, p.y, 0.5f);
}

// With nothing in reach the prompt has no target: it hides even for a player standing by the
// world origin, where the target of "nothing" lies, and comes back once something is in reach.
TEST_F(InteractionTest, NothingInReachHidesThePromptEvenAtTheOrigin) {
    EntityManager* em = MakeEntityManager();
    eng::GameObject* camObj = eng::CreateGameObject("Camera");
    camObj->transform().SetPosition(Vec3(0, 2, -5));
    auto* cam = camObj->AddComponent<eng::Camera>();
    auto* ui = eng::CreateGameObject("UI")->AddComponent<InteractionUI>();
    ui->uiButton = eng::CreateGameObject("Prompt");
    ui->uiButton->AddComponent<eng::RectTransform>();
    ui->cam = cam;
    At(Vec3(10, 0, 0));
    InteractionManager* m = Selector(ui);
    em->GetPool()[0].position = Vec3(0.5f, 0, 0);
    RunFrames(2);
    EXPECT_EQ(m->current(), nullptr);
    EXPECT_FALSE(ui->IsShown());
    em->GetPool()[0].position = Vec3(8, 0, 0);
    RunFrames(13);
    EXPECT_NE(m->current(), nullptr);
    EXPECT_TRUE(ui->IsShown());
}

TEST_F(InteractionTest, WithoutACrowdThePromptSaysSoOnce) {
    eng::test::LogCapture log;
    auto* ui = eng::CreateGameObject("UI")->AddComponent<InteractionUI>();
    ui->uiButton = eng::CreateGameObject("Prompt");
    RunFrames(2);
    EXPECT_TRUE(log.Contains("InteractionUI: EntityManager is missing!"));
    EXPECT_FALSE(ui->IsShown());
}

}  // namespace
}  // namespace game

// Doors that slide, the exit, the choice of the nearest interactable and the floating prompt.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/interaction/door.h"
#include "game/interaction/exit_door.h"
#include "game/interaction/interaction_manager.h"
#include "game/interaction/interaction_ui.h"
#include "game/school/end_screen.h"
#include "game_fixture.h"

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

TEST_F(InteractionTest, ThePromptFollowsTheChoiceOnScreenAndHidesBehindTheCamera) {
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

    camObj->transform().SetPosition(Vec3(0, 2, 5));  // now the point is behind the camera
    RunFrames(1);
    EXPECT_FALSE(ui->IsShown());

    camObj->transform().SetPosition(Vec3(0, 2, -5));
    em->GetPool()[0].position = Vec3(20, 0, 0);  // walked away: nothing chosen, far away
    RunFrames(13);
    EXPECT_EQ(ui->target(), Vec3(0.0f));
    EXPECT_FALSE(ui->IsShown());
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

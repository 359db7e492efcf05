/*
 * Checks how one scene replaces another, and which objects go or stay. Scenes are builders
 * registered by name. LoadSceneNow switches inside the call, while LoadScene queues the switch for
 * the end of the frame, so a RunFrames call must follow it. Objects moved to the persistent scene
 * outlive the switch, and the later tests cover objects created while a scene is being torn down.
 * The fixture registers home and gloam for all tests, and some add a builder of their own.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/scene.h"        // Required for: SceneManager
#include "engine/scene/world.h"        // Required for: World, FindObjectOfType, FindObjectByName
#include "tests/engine/lifecycle_recorder.h"  // Required for: Recorder, SceneTest, Ev

namespace eng {
namespace {

using test::Ev;
using test::Recorder;
using test::Trace;
using test::TraceWith;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts its own updates; the count is the state a surviving object must keep.
struct Counter : Component {
    int updates = 0;
    int awakes = 0;
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
};

class SceneManagerTest : public test::SceneTest {
  protected:
    void SetUp() override {
        test::SceneTest::SetUp();
        // The builder runs on every load of the scene, not at registration, so loading home twice
        // gives new objects.
        SceneManager::Register("home", [] {
            CreateGameObject("house")->AddComponent<Recorder>("house");
            // The yard has no component and leaves no trace entries. With the tree under it, the
            // scene holds three objects but two roots.
            GameObject* yard = CreateGameObject("yard");
            CreateGameObject("tree", &yard->transform())->AddComponent<Recorder>("tree");
        });
        SceneManager::Register("gloam",
                               [] { CreateGameObject("cave")->AddComponent<Recorder>("cave"); });
    }
};

TEST_F(SceneManagerTest, LoadSceneNowBuildsTheNamedScene) {
    EXPECT_TRUE(SceneManager::HasScene("home"));
    EXPECT_FALSE(SceneManager::HasScene("school"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("home"));
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "home");
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 3);
    std::vector<GameObject*> roots;
    SceneManager::ActiveScene()->GetRootObjects(roots);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "house");
    EXPECT_EQ(roots[1]->name, "yard");
    EXPECT_THAT(Trace(),
                ElementsAre("house.Awake", "house.OnEnable", "tree.Awake", "tree.OnEnable"));
}

TEST_F(SceneManagerTest, LoadSceneWaitsForTheEndOfTheFrame) {
    // One frame is run first so that the Start calls are out of the way before the trace is
    // compared.
    SceneManager::LoadSceneNow("home");
    RunFrames(1);
    Trace().clear();

    // Requested in the middle of the Update pass, before the tree's turn, to show that the rest of
    // the frame still runs on the old scene.
    FindObjectByName("house")->GetComponent<Recorder>()->hooks[Ev::Update] = [](Recorder&) {
        EXPECT_TRUE(SceneManager::LoadScene("gloam"));
    };
    RunFrames(1);
    // The old scene finishes its frame, then goes; the new one wakes at once and starts next frame.
    EXPECT_THAT(Trace(), ElementsAre("house.FixedUpdate", "tree.FixedUpdate", "house.Update",
                                     "tree.Update", "house.LateUpdate", "tree.LateUpdate",
                                     "house.OnDisable", "house.OnDestroy", "tree.OnDisable",
                                     "tree.OnDestroy", "cave.Awake", "cave.OnEnable"));
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "gloam");
    EXPECT_EQ(FindObjectByName("house"), nullptr);
    EXPECT_NE(FindObjectByName("cave"), nullptr);
    Trace().clear();
    RunFrames(1);
    EXPECT_THAT(Trace(),
                ElementsAre("cave.Start", "cave.FixedUpdate", "cave.Update", "cave.LateUpdate"));
}

TEST_F(SceneManagerTest, UnknownSceneIsRefusedWithAnError) {
    SceneManager::LoadSceneNow("home");
    // Capturing begins after the valid load, so the two lines counted below belong to the two
    // refused names.
    test::LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("school"));
    EXPECT_FALSE(SceneManager::LoadSceneNow("arena"));
    // Gives a wrongly queued load the chance to happen before the active scene is checked.
    RunFrames(2);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error, "'school'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "'arena'"), 1);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "home");
    EXPECT_NE(FindObjectByName("house"), nullptr);
}

TEST_F(SceneManagerTest, AnUnknownNameDoesNotCancelAQueuedLoad) {
    SceneManager::LoadSceneNow("home");
    test::LogCapture log;
    EXPECT_TRUE(SceneManager::LoadScene("gloam"));
    EXPECT_FALSE(SceneManager::LoadScene("nowhere"));
    RunFrames(1);
    // The refused name neither replaced nor dropped the request made before it.
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "gloam");
}

TEST_F(SceneManagerTest, ObjectsMarkedToSurviveKeepTheirState) {
    SceneManager::LoadSceneNow("home");
    GameObject* player = CreateGameObject("player");
    auto* counter = player->AddComponent<Counter>();
    GameObject* hat = CreateGameObject("hat", &player->transform());
    hat->AddComponent<Recorder>("hat");
    player->transform().SetLocalPosition({3, 0, 4});
    SceneManager::DontDestroyOnLoad(hat);  // marks its root, with everything under it
    // The move happens within the call, not at the next load.
    EXPECT_EQ(player->scene(), SceneManager::PersistentScene());
    EXPECT_EQ(hat->scene(), SceneManager::PersistentScene());
    RunFrames(5);

    SceneManager::LoadScene("gloam");
    RunFrames(1);
    Trace().clear();
    SceneManager::LoadScene("home");
    RunFrames(4);
    EXPECT_THAT(TraceWith("hat.On"), IsEmpty());  // no OnDisable, no OnDestroy
    EXPECT_THAT(TraceWith("hat.Awake"), IsEmpty());
    // One update for each of the 5 + 1 + 4 frames: neither switch cost the survivor a frame or
    // restarted its count.
    EXPECT_EQ(counter->updates, 10);
    EXPECT_EQ(counter->awakes, 1);
    EXPECT_EQ(FindObjectByName("player"), player);
    EXPECT_EQ(FindObjectOfType<Counter>(), counter);
    EXPECT_EQ(player->transform().position(), Vec3(3, 0, 4));
    EXPECT_EQ(hat->transform().parent(), &player->transform());
    // The house, yard and tree of the new home. The player and hat belong to the persistent scene
    // and are not counted here.
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 3);  // a fresh home
    EXPECT_THAT(TraceWith("cave.OnDestroy"), ElementsAre("cave.OnDestroy"));
}

TEST_F(SceneManagerTest, SurvivorCanBeDestroyedLater) {
    SceneManager::LoadSceneNow("home");
    GameObject* keeper = CreateGameObject("keeper");
    keeper->AddComponent<Recorder>("keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    SceneManager::LoadScene("gloam");
    RunFrames(1);
    // Surviving loads does not protect against Destroy; the object goes at the end of the frame
    // like any other.
    Destroy(keeper);
    Trace().clear();
    RunFrames(1);
    EXPECT_THAT(TraceWith("keeper"), ElementsAre("keeper.OnDisable", "keeper.OnDestroy"));
    EXPECT_EQ(SceneManager::PersistentScene()->objectCount(), 0);
}

TEST_F(SceneManagerTest, ObjectAttachedToASurvivorGoesWithIt) {
    SceneManager::LoadSceneNow("home");
    GameObject* player = CreateGameObject("player");
    SceneManager::DontDestroyOnLoad(player);
    // Built by the level, then handed to the player.
    GameObject* sword = FindObjectByName("house");
    // A child takes over the scene of its new parent, so no separate DontDestroyOnLoad call is
    // needed for the sword.
    sword->transform().SetParent(&player->transform());
    EXPECT_EQ(sword->scene(), SceneManager::PersistentScene());

    SceneManager::LoadScene("gloam");
    RunFrames(2);
    ASSERT_EQ(player->transform().childCount(), 1);
    EXPECT_EQ(player->transform().GetChild(0)->gameObject(), sword);
    EXPECT_EQ(sword->GetComponent<Recorder>()->label, "house");
    EXPECT_THAT(TraceWith("house.OnDestroy"), IsEmpty());
}

TEST_F(SceneManagerTest, ObjectsCreatedWhileAScenePacksUpGoWithIt) {
    SceneManager::Register("debris", [] {
        CreateGameObject("crate")->AddComponent<Recorder>(
            "crate",
            Recorder::Hooks{{Ev::OnDestroy, [](Recorder&) {
                                 // Runs while debris is being torn down for the load. If these
                                 // splinters were left over, they would turn up in gloam.
                                 CreateGameObject("splinters")->AddComponent<Recorder>("splinters");
                             }}});
    });
    SceneManager::LoadSceneNow("debris");
    SceneManager::LoadScene("gloam");
    RunFrames(3);
    EXPECT_EQ(FindObjectByName("splinters"), nullptr);
    // They wake at once, as on any active object, and are then torn down with the scene, without a
    // Start.
    EXPECT_THAT(TraceWith("splinters"), ElementsAre("splinters.Awake", "splinters.OnEnable",
                                                    "splinters.OnDisable", "splinters.OnDestroy"));
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 1);

    // The engine reset goes the same way.
    SceneManager::LoadSceneNow("debris");
    // The crate's hook fires here as well, so the reset must also remove what is created during
    // its own teardown.
    World::Reset();
    EXPECT_TRUE(World::Components().empty());
}

// Leaves a copy of itself behind whenever it is destroyed.
void AddWeed(GameObject* obj) {
    // The recursion sits inside the hook, so planting one weed ends at once and the next is
    // planted only when that one is destroyed.
    obj->AddComponent<Recorder>(
        "weed",
        Recorder::Hooks{{Ev::OnDestroy, [](Recorder&) { AddWeed(CreateGameObject("weed")); }}});
}

TEST_F(SceneManagerTest, EndlessRespawnInOnDestroyCannotHoldUpALoad) {
    SceneManager::Register("weeds", [] { AddWeed(CreateGameObject("weed")); });
    SceneManager::LoadSceneNow("weeds");
    test::LogCapture log;
    SceneManager::LoadScene("gloam");
    RunFrames(2);
    EXPECT_EQ(SceneManager::ActiveScene()->name(), "gloam");
    EXPECT_EQ(FindObjectByName("weed"), nullptr);
    // Clearing until nothing is left would never end here, because each destroyed weed plants
    // another. The load goes through all the same, with one error naming the scene.
    EXPECT_EQ(log.Count(LogLevel::Error, "'weeds'"), 1);
    EXPECT_EQ(World::Components().size(), 1u);  // the cave's
}

TEST_F(SceneManagerTest, BuilderObjectsAllExistBeforeAnyAwake) {
    struct Looker : Component {
        GameObject* seen = nullptr;
        void Awake() override { seen = FindObjectByName("last"); }
    };
    SceneManager::Register("order", [] {
        CreateGameObject("first")->AddComponent<Looker>();
        CreateGameObject("last");
    });
    // The object named first is built before the one named last, so waking it straight from
    // AddComponent would leave seen null. The builder has to finish before Awake runs.
    SceneManager::LoadSceneNow("order");
    auto* looker = FindObjectOfType<Looker>();
    ASSERT_NE(looker, nullptr);
    EXPECT_EQ(looker->seen, FindObjectByName("last"));
}

TEST_F(SceneManagerTest, ClearRegistryForgetsTheBuilders) {
    SceneManager::ClearRegistry();
    EXPECT_FALSE(SceneManager::HasScene("home"));
    test::LogCapture log;
    // With its builder gone, a name that was known before is refused like an unknown one.
    EXPECT_FALSE(SceneManager::LoadScene("home"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace eng

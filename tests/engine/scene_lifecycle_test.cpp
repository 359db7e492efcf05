/*
 * Pins down which callbacks a component receives, and in what order, as objects are created,
 * enabled, reparented, destroyed and looked up. Recorder components append label.Event to the
 * shared Trace, and their hooks run extra code inside a chosen callback. Tests clear the trace
 * between steps so that a comparison covers one step alone. On an active object outside a batch,
 * Awake and OnEnable run within AddComponent, Start waits for the next frame, and destruction is
 * carried out when the frame ends.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <vector>

#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/scene.h"        // Required for: SceneManager, AwakeBatch
#include "engine/scene/world.h"        // Required for: World, FindObjectOfType, FindObjectsOfType
#include "tests/engine/lifecycle_recorder.h"  // Required for: Recorder, SceneTest, Ev

namespace eng {
namespace {

using test::Ev;
using test::Recorder;
using test::Trace;
using test::TraceWith;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using SceneLifecycle = test::SceneTest;

TEST_F(SceneLifecycle, AwakeAndOnEnableOnAddStartBeforeTheFirstUpdate) {
    GameObject* obj = CreateGameObject("obj");
    obj->AddComponent<Recorder>("a");
    EXPECT_THAT(Trace(), ElementsAre("a.Awake", "a.OnEnable"));

    Trace().clear();
    RunFrames(1);
    // Start comes ahead of FixedUpdate too, not just ahead of Update.
    EXPECT_THAT(Trace(), ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));

    Trace().clear();
    RunFrames(1);
    // No second Start: it runs once in a component's life, while the other three repeat with the
    // frames.
    EXPECT_THAT(Trace(), ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(SceneLifecycle, ComponentsRunInTheOrderTheyWereAdded) {
    GameObject* first = CreateGameObject("first");
    GameObject* second = CreateGameObject("second");
    // The order of adding differs from the order of the objects on purpose. Going object by object
    // would give a, b, c instead of b, a, c.
    second->AddComponent<Recorder>("b");
    first->AddComponent<Recorder>("a");
    second->AddComponent<Recorder>("c");
    Trace().clear();
    RunFrames(1);
    EXPECT_THAT(TraceWith(".Update"), ElementsAre("b.Update", "a.Update", "c.Update"));
}

TEST_F(SceneLifecycle, ComponentAddedDuringUpdateStartsAndUpdatesNextFrame) {
    CreateGameObject("obj")->AddComponent<Recorder>(
        "spawner", Recorder::Hooks{{Ev::Update, [](Recorder& self) {
                                        // Without this check the hook would add one more component
                                        // on every frame.
                                        if (Time::FrameCount() == 1)
                                            self.gameObject()->AddComponent<Recorder>("late");
                                    }}});
    Trace().clear();
    RunFrames(1);
    // The new component wakes at once but sits out the rest of the frame, even the LateUpdate pass
    // that has not run yet.
    EXPECT_THAT(Trace(), ElementsAre("spawner.Start", "spawner.FixedUpdate", "spawner.Update",
                                     "late.Awake", "late.OnEnable", "spawner.LateUpdate"));
    Trace().clear();
    RunFrames(1);
    // From its first full frame on, the newcomer runs after the spawner in every pass, because it
    // was added later.
    EXPECT_THAT(Trace(), ElementsAre("late.Start", "spawner.FixedUpdate", "late.FixedUpdate",
                                     "spawner.Update", "late.Update", "spawner.LateUpdate",
                                     "late.LateUpdate"));
}

TEST_F(SceneLifecycle, DisabledComponentSkipsStartAndUpdatesUntilEnabled) {
    auto* a = CreateGameObject("obj")->AddComponent<Recorder>("a");
    a->SetEnabled(false);
    EXPECT_FALSE(a->isActiveAndEnabled());
    RunFrames(2);
    // OnEnable came from AddComponent, before the switch-off. Start is held back rather than
    // dropped: it follows in the first frame after enabling.
    EXPECT_THAT(Trace(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));

    Trace().clear();
    a->SetEnabled(true);
    EXPECT_TRUE(a->isActiveAndEnabled());
    RunFrames(1);
    EXPECT_THAT(Trace(),
                ElementsAre("a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

// A component switched on during a pass joins that pass only if it comes later in the order;
// one switched off and on again keeps its place.
TEST_F(SceneLifecycle, ComponentsEnabledDuringUpdateKeepTheirPlaceInTheOrder) {
    GameObject* obj = CreateGameObject("obj");
    auto* early = obj->AddComponent<Recorder>("early");
    Recorder* late = nullptr;
    // Captured by reference because late is still null here; it is assigned after the toggler that
    // carries this hook.
    auto toggle = [&](Recorder& self) {
        if (Time::FrameCount() != 2) return;
        early->SetEnabled(true);
        late->SetEnabled(true);
        // Off and on again within its own Update. The last check of this test shows that the
        // toggler still runs between early and late.
        self.SetEnabled(false);
        self.SetEnabled(true);
    };
    auto* toggler = obj->AddComponent<Recorder>("toggler", Recorder::Hooks{{Ev::Update, toggle}});
    late = obj->AddComponent<Recorder>("late");
    RunFrames(1);
    // Both are switched off before frame 2 so that the hook has something to switch on.
    early->SetEnabled(false);
    late->SetEnabled(false);
    Trace().clear();
    RunFrames(1);
    // Without the leading dot the filter also matches FixedUpdate and LateUpdate. Neither early
    // nor late has a FixedUpdate, since both were off then; early has missed its turn in Update
    // but joins LateUpdate.
    EXPECT_THAT(TraceWith("Update"),
                ElementsAre("toggler.FixedUpdate", "toggler.Update", "late.Update",
                            "early.LateUpdate", "toggler.LateUpdate", "late.LateUpdate"));
    Trace().clear();
    RunFrames(1);
    EXPECT_THAT(TraceWith(".Update"), ElementsAre("early.Update", "toggler.Update", "late.Update"));
    EXPECT_TRUE(toggler->isActiveAndEnabled());
}

TEST_F(SceneLifecycle, DeactivatingAParentDisablesTheSubtree) {
    GameObject* parent = CreateGameObject("parent");
    GameObject* child = CreateGameObject("child", &parent->transform());
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    RunFrames(1);
    Trace().clear();

    parent->SetActive(false);
    // The callbacks go from the parent down to the child, and come back in that same order on
    // activation.
    EXPECT_THAT(Trace(), ElementsAre("p.OnDisable", "c.OnDisable"));
    // The child's own flag is untouched; only the state combined with its ancestors changes. That
    // is how the child can come back with the parent.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    Trace().clear();
    RunFrames(2);
    EXPECT_THAT(Trace(), IsEmpty());

    parent->SetActive(true);
    EXPECT_THAT(Trace(), ElementsAre("p.OnEnable", "c.OnEnable"));
    Trace().clear();
    RunFrames(1);
    EXPECT_THAT(TraceWith(".Update"), ElementsAre("p.Update", "c.Update"));
}

TEST_F(SceneLifecycle, ChildInactiveOnItsOwnStaysOffWhenTheParentComesBack) {
    GameObject* parent = CreateGameObject("parent");
    GameObject* child = CreateGameObject("child", &parent->transform());
    child->AddComponent<Recorder>("c");
    // Switched off by its own flag before the parent goes, so the parent's return has nothing to
    // restore.
    child->SetActive(false);
    parent->SetActive(false);
    Trace().clear();
    parent->SetActive(true);
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(SceneLifecycle, ReparentingUnderAnInactiveObjectDisables) {
    GameObject* shelf = CreateGameObject("shelf");
    shelf->SetActive(false);
    GameObject* item = CreateGameObject("item");
    item->AddComponent<Recorder>("i");
    Trace().clear();
    // The item's own flag stays on, but its new ancestor is inactive, so it is disabled within
    // this call.
    item->transform().SetParent(&shelf->transform());
    EXPECT_THAT(Trace(), ElementsAre("i.OnDisable"));
    // A null parent makes it a root again, free of the shelf's state, and it is enabled at once.
    item->transform().SetParent(nullptr);
    EXPECT_THAT(Trace(), ElementsAre("i.OnDisable", "i.OnEnable"));
}

TEST_F(SceneLifecycle, AwakeWaitsUntilTheObjectIsFirstActive) {
    GameObject* parent = CreateGameObject("parent");
    parent->SetActive(false);
    // The two objects are inactive for different reasons: obj through its own flag, child through
    // its parent. Both must hold back Awake.
    GameObject* obj = CreateGameObject("obj");
    obj->SetActive(false);
    GameObject* child = CreateGameObject("child", &parent->transform());

    obj->AddComponent<Recorder>("a");
    auto* off = obj->AddComponent<Recorder>("off");
    off->SetEnabled(false);
    child->AddComponent<Recorder>("c");
    RunFrames(3);
    EXPECT_THAT(Trace(), IsEmpty());
    // The type lookup passes over components on inactive objects, so none of the three is found.
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);

    obj->SetActive(true);
    // A disabled component still wakes, but is not enabled.
    EXPECT_THAT(Trace(), ElementsAre("a.Awake", "a.OnEnable", "off.Awake"));
    Trace().clear();
    parent->SetActive(true);
    EXPECT_THAT(Trace(), ElementsAre("c.Awake", "c.OnEnable"));
    Trace().clear();
    RunFrames(1);
    // The component named off is awake but disabled, so it has no Start here.
    EXPECT_THAT(TraceWith(".Start"), ElementsAre("a.Start", "c.Start"));
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = CreateGameObject("parent");
    GameObject* child = CreateGameObject("child", &parent->transform());
    GameObject* other = CreateGameObject("other");
    parent->AddComponent<Recorder>("p");
    child->AddComponent<Recorder>("c");
    // Added last, so p and c have had their Update by the time the hook destroys the parent. They
    // lose the LateUpdate of that same frame.
    other->AddComponent<Recorder>("killer", Recorder::Hooks{{Ev::Update, [parent](Recorder&) {
                                                                 if (Time::FrameCount() == 2)
                                                                     Destroy(parent);
                                                             }}});
    RunFrames(1);
    Trace().clear();

    RunFrames(1);
    // Updated before the call, then nothing but the teardown, which comes after LateUpdate.
    EXPECT_THAT(Trace(), ElementsAre("p.FixedUpdate", "c.FixedUpdate", "killer.FixedUpdate",
                                     "p.Update", "c.Update", "killer.Update", "killer.LateUpdate",
                                     "p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"));
    EXPECT_EQ(FindObjectByName("parent"), nullptr);
    // The child was never passed to Destroy; it goes because it hangs under the parent.
    EXPECT_EQ(FindObjectByName("child"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 1);
}

TEST_F(SceneLifecycle, DestroyedObjectIsPendingUntilFrameEnd) {
    GameObject* obj = CreateGameObject("obj");
    auto* a = obj->AddComponent<Recorder>("a");
    Destroy(obj);
    // The object still exists until the frame ends, so the pointers can be read here, and the mark
    // extends to its components. Lookups already treat it as gone.
    EXPECT_TRUE(obj->isDestroyPending());
    EXPECT_TRUE(a->isDestroyPending());
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(FindObjectByName("obj"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 1);  // still there
    Trace().clear();
    RunFrames(1);
    // Destroyed before its first frame, it gets no Start and no updates, only the teardown.
    EXPECT_THAT(Trace(), ElementsAre("a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 0);
}

TEST_F(SceneLifecycle, DestroyingOneComponentKeepsTheObject) {
    GameObject* obj = CreateGameObject("obj");
    auto* a = obj->AddComponent<Recorder>("a");
    obj->AddComponent<Recorder>("b");
    Destroy(a);
    // The pending component is skipped, so the lookup falls through to the next one of the same
    // type.
    EXPECT_EQ(obj->GetComponent<Recorder>()->label, "b");
    Trace().clear();
    RunFrames(1);
    // Its neighbour runs a full frame first; the teardown of the destroyed component comes after
    // LateUpdate.
    EXPECT_THAT(Trace(), ElementsAre("b.Start", "b.FixedUpdate", "b.Update", "b.LateUpdate",
                                     "a.OnDisable", "a.OnDestroy"));
    EXPECT_EQ(obj->components().size(), 1u);
    EXPECT_EQ(World::Components().size(), 1u);
}

TEST_F(SceneLifecycle, OnDestroyThatDestroysMoreIsHandledTheSameFrame) {
    GameObject* a = CreateGameObject("a");
    GameObject* b = CreateGameObject("b");
    b->AddComponent<Recorder>("b");
    // The hook runs while the engine is already carrying out destructions, so this adds work to a
    // pass in progress. Object b must be gone in that same frame, not one later.
    a->AddComponent<Recorder>(
        "a", Recorder::Hooks{{Ev::OnDestroy, [](Recorder&) { Destroy(FindObjectByName("b")); }}});
    Destroy(a);
    Trace().clear();
    RunFrames(1);
    EXPECT_THAT(TraceWith("OnDestroy"), ElementsAre("a.OnDestroy", "b.OnDestroy"));
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 0);
}

TEST_F(SceneLifecycle, ComponentDestroyedInItsOwnAwakeOnlyGetsOnDestroy) {
    GameObject* obj = CreateGameObject("obj");
    // Destroy only marks the component, so AddComponent can still return a usable pointer.
    auto* a = obj->AddComponent<Recorder>(
        "a", Recorder::Hooks{{Ev::Awake, [](Recorder& self) { Destroy(&self); }}});
    EXPECT_TRUE(a->isDestroyPending());
    EXPECT_FALSE(a->isActiveAndEnabled());
    RunFrames(2);
    // It was never enabled, so OnEnable and OnDisable are both missing. OnDestroy still comes
    // because Awake did run.
    EXPECT_THAT(Trace(), ElementsAre("a.Awake", "a.OnDestroy"));
    EXPECT_TRUE(obj->components().empty());
}

TEST_F(SceneLifecycle, NeverAwokenComponentGetsNoOnDestroy) {
    GameObject* obj = CreateGameObject("obj");
    obj->SetActive(false);
    obj->AddComponent<Recorder>("a");
    Destroy(obj);
    RunFrames(1);
    // OnDestroy is the counterpart of Awake: a component that never woke has nothing to undo,
    // though its object is removed all the same.
    EXPECT_THAT(Trace(), IsEmpty());
    EXPECT_EQ(SceneManager::ActiveScene()->objectCount(), 0);
}

// Looks up another object in Awake and remembers whether it was there.
struct Seeker : Component {
    explicit Seeker(std::string what) : target(std::move(what)) {}
    std::string target;
    // Null both before Awake has run and when the target did not exist at that moment.
    GameObject* found = nullptr;
    void Awake() override { found = FindObjectByName(target); }
};

TEST_F(SceneLifecycle, AwakeBatchWakesOnceEveryObjectExists) {
    Seeker* early = nullptr;
    {
        // The braces matter: the batch ends when this variable goes out of scope, and that is when
        // the held-back components wake.
        AwakeBatch batch;
        early = CreateGameObject("first")->AddComponent<Seeker>("second");
        CreateGameObject("second")->AddComponent<Recorder>("s");
        {
            AwakeBatch inner;
            CreateGameObject("third")->AddComponent<Recorder>("t");
        }
        EXPECT_THAT(Trace(), IsEmpty());  // an inner batch does not wake anything
        EXPECT_EQ(early->found, nullptr);
    }
    // The object named first woke after the one named second existed, although it was created
    // before it.
    EXPECT_NE(early->found, nullptr);
    // Awake and OnEnable run as a pair for one component before the next one wakes, in the order
    // they were added.
    EXPECT_THAT(Trace(), ElementsAre("s.Awake", "s.OnEnable", "t.Awake", "t.OnEnable"));

    // Without a batch Awake runs on AddComponent, before later objects exist.
    auto* eager = CreateGameObject("fourth")->AddComponent<Seeker>("fifth");
    CreateGameObject("fifth");
    // Awake does not run again, so creating the target afterwards changes nothing.
    EXPECT_EQ(eager->found, nullptr);
}

TEST_F(SceneLifecycle, ObjectDeactivatedDuringABatchWakesOnActivation) {
    GameObject* obj = nullptr;
    {
        AwakeBatch batch;
        obj = CreateGameObject("obj");
        obj->AddComponent<Recorder>("a");
        // Inactive when the batch ends, so it is passed over there and wakes on its first
        // activation instead.
        obj->SetActive(false);
    }
    EXPECT_THAT(Trace(), IsEmpty());
    obj->SetActive(true);
    EXPECT_THAT(Trace(), ElementsAre("a.Awake", "a.OnEnable"));
}

// Two empty types, so that a lookup for one can be shown not to return the other.
struct Marker : Component {};
struct OtherMarker : Component {};

TEST_F(SceneLifecycle, FindsSeeActiveObjectsOnlyAndSkipPendingDestroy) {
    // Three objects named enemy that lookups must skip come before the two live ones: inactive
    // itself, under an inactive parent, and pending destroy. A lookup that ignored any of these
    // states would return the wrong object first.
    GameObject* inactive = CreateGameObject("enemy");
    inactive->tag = "Enemy";
    inactive->AddComponent<Marker>();
    inactive->SetActive(false);

    GameObject* hiddenParent = CreateGameObject("hidden");
    hiddenParent->SetActive(false);
    GameObject* underHidden = CreateGameObject("enemy", &hiddenParent->transform());
    underHidden->tag = "Enemy";
    underHidden->AddComponent<Marker>();

    GameObject* doomed = CreateGameObject("enemy");
    doomed->tag = "Enemy";
    doomed->AddComponent<Marker>();
    Destroy(doomed);

    GameObject* live1 = CreateGameObject("enemy");
    live1->tag = "Enemy";
    auto* m1 = live1->AddComponent<Marker>();
    GameObject* live2 = CreateGameObject("enemy");
    live2->tag = "Enemy";
    auto* m2 = live2->AddComponent<Marker>();

    EXPECT_EQ(FindWithTag("Enemy"), live1);
    EXPECT_EQ(FindObjectByName("enemy"), live1);
    EXPECT_EQ(FindObjectOfType<Marker>(), m1);
    EXPECT_EQ(FindObjectOfType<OtherMarker>(), nullptr);
    EXPECT_EQ(FindWithTag("Player"), nullptr);
    EXPECT_EQ(FindObjectByName("hidden"), nullptr);

    std::vector<GameObject*> tagged;
    FindGameObjectsWithTag("Enemy", tagged);
    EXPECT_THAT(tagged, ElementsAre(live1, live2));
    std::vector<Marker*> markers;
    FindObjectsOfType(markers);
    EXPECT_THAT(markers, ElementsAre(m1, m2));

    // The lookups move on to the next match right away, before the frame that removes the object.
    Destroy(live1);
    EXPECT_EQ(FindWithTag("Enemy"), live2);
    EXPECT_EQ(FindObjectOfType<Marker>(), m2);
    RunFrames(1);
    EXPECT_EQ(FindObjectByName("enemy"), live2);
    // The oldest enemy kept its place while inactive, so once active it comes ahead of live2
    // again.
    inactive->SetActive(true);
    EXPECT_EQ(FindObjectByName("enemy"), inactive);  // creation order
}

TEST_F(SceneLifecycle, GetComponentInChildrenAndInParent) {
    // The tree is root, then mid, then leafA and leafB side by side. The markers sit on the root
    // and the leaves; mid has none.
    GameObject* root = CreateGameObject("root");
    GameObject* mid = CreateGameObject("mid", &root->transform());
    GameObject* leafA = CreateGameObject("leafA", &mid->transform());
    GameObject* leafB = CreateGameObject("leafB", &mid->transform());
    auto* rootMarker = root->AddComponent<OtherMarker>();
    auto* a = leafA->AddComponent<Marker>();
    auto* b = leafB->AddComponent<Marker>();

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), a);  // depth first, in child order
    EXPECT_EQ(root->GetComponentInChildren<OtherMarker>(), rootMarker);  // itself first
    EXPECT_EQ(leafB->GetComponentInParent<OtherMarker>(), rootMarker);
    EXPECT_EQ(leafB->GetComponentInParent<Marker>(), b);
    // The search goes upwards only: mid has markers below it, but none on itself or the root.
    EXPECT_EQ(mid->GetComponentInParent<Marker>(), nullptr);

    std::vector<Marker*> all;
    root->GetComponentsInChildren(all);
    EXPECT_THAT(all, ElementsAre(a, b));

    leafA->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), b);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), a);
    // Emptied by hand so that the result does not depend on whether the call appends or replaces.
    all.clear();
    root->GetComponentsInChildren(all);
    EXPECT_THAT(all, ElementsAre(b));
    all.clear();
    root->GetComponentsInChildren(all, true);
    EXPECT_THAT(all, ElementsAre(a, b));

    Destroy(a);
    // The true flag lets inactive objects in, but not components pending destroy.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), b);
}

}  // namespace
}  // namespace eng

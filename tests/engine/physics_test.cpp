// physics_test.cpp — layers, queries, collider placement and transform sync.
//
// Ray casts (first hit, distance, point, normal, shapes, masks, starting inside), sphere casts,
// sphere overlaps (masks, add order, exact shapes), colliders following moved, scaled and
// re-parented transforms, setters, enabling, invalid meshes, and a steady state that allocates
// nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"                      // Required for: Log, LogLevel
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"   // Required for: Collider, BoxCollider, SphereCollider
#include "engine/physics/layers.h"     // Required for: Layers, LayerMask, ALL_LAYERS
#include "engine/physics/physics.h"    // Required for: RaycastHit, Physics
#include "engine/physics/rigidbody.h"  // Required for: Rigidbody
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/world.h"        // Required for: World
#include "physics_fixture.h"           // Required for: PhysicsTest

// Present when built with AddressSanitizer; lets the steady-state test count heap allocations.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*))
    __attribute__((weak));

namespace eng {
namespace {

// Places colliders where the answer can be worked out on paper, runs ray casts, sphere casts and
// overlaps against them, and compares distances, normals and result order. Place and AddBox build
// the scenes and RayHit shortens the ray checks. Most tests never call Simulate: a transform,
// layer or setter changed between two queries has to show in the second one by itself. Tables of
// shapes clear World and then Physics before building a row, so one collider is present at a time.
// The last test counts heap allocations through global hooks while a mixed scene keeps moving.
constexpr float TOL = 1e-3f;  // metres; Bullet's casts converge well inside this

using test::PhysicsTest;

// The parent is attached before SetPosition, which takes a world position. A child placed at (5,
// 0, 0) under a parent at (5, 0, 0) therefore sits on top of it and not at x = 10.
GameObject* Place(const char* name, const Vec3& pos, int layer = 0, Transform* parent = nullptr) {
    GameObject* go = CreateGameObject(name, parent);
    go->layer = layer;
    go->transform().SetPosition(pos);
    return go;
}

// With the default 1 m size, a ray along +x meets the box half a metre before pos.x.
BoxCollider* AddBox(const char* name, const Vec3& pos, const Vec3& size = Vec3(1.0f),
                    int layer = 0) {
    return Place(name, pos, layer)->AddComponent<BoxCollider>(size);
}

// Returns the collider that was hit, or null on a miss. A miss leaves *out as it was, so an
// earlier result stays in it; check the returned collider before reading distance or normal.
Collider* RayHit(const Vec3& from, const Vec3& dir, float max = 100.0f, LayerMask mask = ALL_LAYERS,
                 RaycastHit* out = nullptr) {
    RaycastHit hit;
    if (!Physics::Raycast(from, dir, max, mask, &hit)) return nullptr;
    if (out) *out = hit;
    return hit.collider;
}

// ---- Layers ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, BuiltInLayersHaveFixedIndices) {
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layers::NameToLayer(c.name), c.index);
        EXPECT_EQ(Layers::LayerToName(c.index), c.name);
    }
    EXPECT_EQ(Layers::NameToLayer("Wall"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    // Index 3 lies inside the built-in range but has no name. It reads as empty, just like the
    // out-of-range -1 and 32.
    EXPECT_TRUE(Layers::LayerToName(3).empty());
    EXPECT_TRUE(Layers::LayerToName(-1).empty());
    EXPECT_TRUE(Layers::LayerToName(32).empty());
}

TEST_F(PhysicsTest, DefineHandsOutUserLayersFromEightUntilFull) {
    EXPECT_EQ(Layers::Define("Wall"), 8);
    EXPECT_EQ(Layers::Define("Door"), 9);
    EXPECT_EQ(Layers::Define("Wall"), 8) << "an existing name keeps its index";
    EXPECT_EQ(Layers::Define("Water"), 4) << "built-in names are found, not redefined";
    // An empty name is refused and uses up no index; the loop below still starts at 10.
    EXPECT_EQ(Layers::Define(""), -1);
    // Takes the remaining slots, so the next new name finds the table full.
    for (int i = 10; i < Layers::MAX_LAYERS; ++i)
        EXPECT_EQ(Layers::Define("L" + std::to_string(i)), i);
    EXPECT_EQ(Layers::Define("OneTooMany"), -1);
    EXPECT_EQ(Layers::NameToLayer("OneTooMany"), -1);

    // Numbering starts over after a reset: "Door" had index 9 before and now gets 8. An index kept
    // across a reset can therefore mean another layer.
    Layers::ResetToDefaults();
    EXPECT_EQ(Layers::NameToLayer("Wall"), -1);
    EXPECT_EQ(Layers::Define("Door"), 8);
}

TEST_F(PhysicsTest, MasksCombineKnownNamesOnly) {
    const int wall = Layers::Define("Wall");
    // The unknown name adds no bit and spoils nothing for the others. With "Wall" at 8 the result
    // is 1 + 16 + 256 = 273.
    EXPECT_EQ(Layers::GetMask({"Default", "Water", "Wall", "Unknown"}),
              (1u << 0) | (1u << 4) | (1u << wall));
    EXPECT_EQ(Layers::GetMask({}), 0u);
    EXPECT_EQ(Layers::MaskOf(31), 0x80000000u);
    // An index outside 0 to 31 gives an empty mask. Shifting a 32-bit value by such an amount
    // would be undefined in C++. This also means the -1 of an unknown name selects nothing.
    EXPECT_EQ(Layers::MaskOf(-1), 0u);
    EXPECT_EQ(Layers::MaskOf(32), 0u);
}

// ---- Ray casts -------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastReportsTheFirstHitWithDistancePointAndNormal) {
    // The far box is added first, so returning the earliest added collider instead of the nearest
    // would fail.
    BoxCollider* far = AddBox("far", Vec3(10, 0, 0));
    BoxCollider* near = AddBox("near", Vec3(5, 0, 0));
    RaycastHit hit;
    ASSERT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), near);
    EXPECT_NEAR(hit.distance, 4.5f, TOL);
    EXPECT_NEAR(hit.point.x, 4.5f, TOL);
    EXPECT_NEAR(hit.normal.x, -1.0f, TOL);
    // From the other side the far box comes first; the direction need not be unit length.
    EXPECT_EQ(RayHit(Vec3(20, 0, 0), Vec3(-3, 0, 0), 100, ALL_LAYERS, &hit), far);
    // Distance is in metres and not in multiples of the direction's length: from x = 20 to the far
    // box's face at 10.5 is 9.5, though the direction is 3 long.
    EXPECT_NEAR(hit.distance, 9.5f, TOL);
    EXPECT_NEAR(hit.normal.x, 1.0f, TOL);
}

TEST_F(PhysicsTest, RaycastStopsAtMaxDistance) {
    AddBox("box", Vec3(5, 0, 0));
    // The face is at 4.5, so the two limits lie 0.1 m on either side of it.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 4.4f));
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 4.6f));
    // An unlimited ray is allowed, so the cast can't simply use from + dir * max as its end point,
    // which would be infinite here.
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), INFINITY));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 0.0f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0.0f), 10.0f)) << "no direction, no hit";
    // A start point that isn't a number gives a plain miss.
    EXPECT_FALSE(Physics::Raycast(Vec3(NAN), Vec3(1, 0, 0), 10.0f));
}

TEST_F(PhysicsTest, RaycastDistanceFollowsShapeScaleCentreAndRotation) {
    // Each case puts one collider near x = 5 and casts from the origin along +x.
    const std::vector<Vec3> tri = {{5, -1, -1}, {5, 1, -1}, {5, 0, 2}};
    // Builders are stored as functions because each has to run after its row's reset, not when the
    // table is made. Expected distances are 5 minus the shape's reach towards the origin. The
    // capsule of height 3 reaches 1.5 along its own axis, caps included, and its radius of 0.5
    // across it.
    const struct {
        const char* name;
        std::function<void()> build;
        float distance;
    } cases[] = {
        {"box", [] { AddBox("b", Vec3(5, 0, 0), Vec3(2, 1, 1)); }, 4.0f},
        {"sphere", [] { Place("s", Vec3(5, 0, 0))->AddComponent<SphereCollider>(1.0f); }, 4.0f},
        {"capsule along x",
         [] { Place("c", Vec3(5, 0, 0))->AddComponent<CapsuleCollider>(0.5f, 3.0f, 0); }, 3.5f},
        {"capsule along y",
         [] { Place("c", Vec3(5, 0, 0))->AddComponent<CapsuleCollider>(0.5f, 3.0f, 1); }, 4.5f},
        {"box scaled by its parent",
         [] {
             GameObject* parent = Place("p", Vec3(5, 0, 0));
             // Doubles the child's 1 m cube, so its face lies 1 m before the centre: 5 - 1 = 4.
             parent->transform().SetLocalScale(Vec3(2.0f));
             Place("b", Vec3(5, 0, 0), 0, &parent->transform())->AddComponent<BoxCollider>();
         },
         4.0f},
        {"sphere scaled unevenly takes the largest axis",
         [] {
             GameObject* s = Place("s", Vec3(5, 0, 0));
             // A sphere stays round under uneven scale and uses the largest factor: 0.5 * 3 = 1.5,
             // even along x where the scale is 1. Hence 5 - 1.5 = 3.5.
             s->transform().SetLocalScale(Vec3(1, 3, 1));
             s->AddComponent<SphereCollider>(0.5f);
         },
         3.5f},
        {"box with a centre offset", [] { AddBox("b", Vec3(5, 0, 0))->SetCenter(Vec3(-1, 0, 0)); },
         3.5f},
        {"centre offset turns and scales with the object",
         [] {
             GameObject* b = Place("b", Vec3(5, 0, 0));
             b->transform().SetRotation(EulerDeg(0, 90, 0));  // local +z is world +x
             b->transform().SetLocalScale(Vec3(2.0f));
             // The offset is scaled and turned with the object, putting the box's centre at x = 3.
             // Its half size is also doubled, to 1, so the ray meets it at 2.
             b->AddComponent<BoxCollider>()->SetCenter(Vec3(0, 0, -1));  // world (-2, 0, 0)
         },
         2.0f},
        {"box turned 45 degrees meets its edge",
         [] {
             GameObject* b = Place("b", Vec3(5, 0, 0));
             // A unit square turned by 45 degrees reaches half its diagonal, sqrt(0.5) or about
             // 0.707, towards the ray, so the hit is at about 4.293.
             b->transform().SetRotation(EulerDeg(0, 45, 0));
             b->AddComponent<BoxCollider>();
         },
         5.0f - std::sqrt(0.5f)},
        {"mesh triangle",
         [&] {
             // The triangle lies in the plane x = 5 around the x axis, so the object can stay at
             // the origin and the distance is exactly 5.
             Place("m", Vec3(0))->AddComponent<MeshCollider>(tri, std::vector<uint32_t>{0, 1, 2});
         },
         5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::ResetWorld();
        c.build();
        RaycastHit hit;
        ASSERT_NE(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), nullptr);
        EXPECT_NEAR(hit.distance, c.distance, TOL);
    }
}

TEST_F(PhysicsTest, RaycastMaskSkipsCollidersOnOtherLayers) {
    const int wall = Layers::Define("Wall");
    BoxCollider* near = AddBox("near", Vec3(5, 0, 0), Vec3(1.0f), wall);
    BoxCollider* far = AddBox("far", Vec3(10, 0, 0));
    EXPECT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, Layers::MaskOf(0)), far);
    EXPECT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, Layers::MaskOf(wall)), near);
    // An empty mask matches no layer at all, not even the default one.
    EXPECT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, 0), nullptr);
    // The layer is read from the object when the query runs.
    far->gameObject()->layer = wall;
    // The change of layer alone is enough. The collider is neither rebuilt nor enabled again in
    // between.
    EXPECT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, Layers::MaskOf(0)), nullptr);
}

TEST_F(PhysicsTest, RaycastFromInsideAShapeIgnoresThatShape) {
    AddBox("around", Vec3(0), Vec3(2.0f));
    // The start point lies inside two overlapping shapes at once, and both have to be skipped.
    Place("ball", Vec3(0, 0, 0.2f))->AddComponent<SphereCollider>(1.0f);
    BoxCollider* ahead = AddBox("ahead", Vec3(5, 0, 0));
    RaycastHit hit;
    EXPECT_EQ(RayHit(Vec3(0.1f, 0, 0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), ahead);
    // The face ahead is at 4.5 and the ray starts at 0.1.
    EXPECT_NEAR(hit.distance, 4.4f, TOL);
    // Going the other way the ray leaves both shapes and meets nothing else. The inner side of a
    // face doesn't count as a hit.
    EXPECT_EQ(RayHit(Vec3(0.1f, 0, 0), Vec3(-1, 0, 0)), nullptr);
}

TEST_F(PhysicsTest, QueriesIncludeTriggers) {
    BoxCollider* trigger = AddBox("trigger", Vec3(5, 0, 0));
    trigger->SetTrigger(true);
    EXPECT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0)), trigger);
    // Room for two although one is expected, so a collider reported twice would show in the count.
    Collider* found[2];
    EXPECT_EQ(Physics::OverlapSphere(Vec3(5, 0, 0), 0.1f, ALL_LAYERS, found, 2), 1);
    EXPECT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100));
}

// ---- Sphere casts ----------------------------------------------------------------------------

TEST_F(PhysicsTest, SphereCastReportsDistanceTravelledUntilContact) {
    BoxCollider* box = AddBox("box", Vec3(5, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100, ALL_LAYERS, &hit));
    EXPECT_EQ(hit.collider, box);
    // The distance is how far the sphere's centre travels: the face at 4.5 less the radius 0.5.
    // The hit point lies on the box itself and so stays at 4.5.
    EXPECT_NEAR(hit.distance, 4.0f, TOL);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.01f);
    EXPECT_FALSE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 3.9f));
    // Passing beside the box: a wider sphere clips it, a thinner one misses.
    EXPECT_TRUE(Physics::SphereCast(Vec3(0, 1.2f, 0), 0.8f, Vec3(1, 0, 0), 100));
    // The path runs 0.7 m above the box's top at 0.5. A radius of 0.8 reaches it and 0.6 does not.
    EXPECT_FALSE(Physics::SphereCast(Vec3(0, 1.2f, 0), 0.6f, Vec3(1, 0, 0), 100));
    // A board thinner than Bullet's default margin keeps its true thickness.
    box->SetSize(Vec3(0.01f, 1, 1));
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100, ALL_LAYERS, &hit));
    // The board's face is at 5 - 0.005 = 4.995. A collision margin added around the shape would
    // bring the contact closer and break this.
    EXPECT_NEAR(hit.distance, 4.995f - 0.5f, TOL);
}

TEST_F(PhysicsTest, SphereCastIgnoresCollidersItStartsIn) {
    // The near face is at x = 0.1, well within the 0.5 m sphere at the origin.
    AddBox("start", Vec3(0.6f, 0, 0));
    const std::vector<Vec3> quad = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The floor lies 0.3 m below the path, so the sphere cuts through it at the start and all the
    // way along. It has to stay ignored for the whole sweep, not just for the first moment.
    Place("floor", Vec3(0, -0.3f, 0))
        ->AddComponent<MeshCollider>(quad, std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
    BoxCollider* ahead = AddBox("ahead", Vec3(5, 0, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100, ALL_LAYERS, &hit));
    EXPECT_EQ(hit.collider, ahead);
    EXPECT_NEAR(hit.distance, 4.0f, TOL);
    // From above, the same floor is hit where it lies.
    ASSERT_TRUE(Physics::SphereCast(Vec3(3, 3, 2), 0.5f, Vec3(0, -1, 0), 100, ALL_LAYERS, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "floor");
    // This cast starts clear of the floor, so the same mesh counts again: 3 m down to y = 0, 0.3 m
    // more to the floor, less the radius 0.5, gives 2.8.
    EXPECT_NEAR(hit.distance, 3.3f - 0.5f, TOL);
    EXPECT_NEAR(hit.point.y, -0.3f, TOL);
    // The normal points from the floor back towards the sphere that hit it.
    EXPECT_NEAR(hit.normal.y, 1.0f, TOL);
}

TEST_F(PhysicsTest, SphereCastFollowsTheMask) {
    const int wall = Layers::Define("Wall");
    AddBox("near", Vec3(5, 0, 0), Vec3(1.0f), wall);
    BoxCollider* far = AddBox("far", Vec3(10, 0, 0));
    RaycastHit hit;
    // Inverting the mask selects every layer but "Wall", so the near box is passed over. The far
    // one is met at 10 - 0.5 - 0.5 = 9.
    ASSERT_TRUE(
        Physics::SphereCast(Vec3(0), 0.5f, Vec3(1, 0, 0), 100, ~Layers::MaskOf(wall), &hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 9.0f, TOL);
}

// ---- Overlaps --------------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapSphereReturnsMaskedCollidersInTheOrderTheyWereAdded) {
    const int enemy = Layers::Define("Enemy");
    // Sorted by distance, b would come first and a last. Adding them as a, b, c, d makes sure that
    // a result sorted that way fails.
    BoxCollider* a = AddBox("a", Vec3(1.5f, 0, 0), Vec3(1.0f), enemy);
    BoxCollider* b = AddBox("b", Vec3(0), Vec3(1.0f), 0);
    BoxCollider* c = AddBox("c", Vec3(-1, 0, 0), Vec3(1.0f), enemy);
    AddBox("far", Vec3(10, 0, 0), Vec3(1.0f), enemy);
    BoxCollider* d = AddBox("d", Vec3(0, 0, 1), Vec3(1.0f), enemy);

    Collider* found[8] = {};
    // "b" is left out by the mask and "far" by distance, which leaves three.
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0), 2.0f, Layers::MaskOf(enemy), found, 8), 3);
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], c);
    EXPECT_EQ(found[2], d);
    // Four colliders overlap, but the call returns how many it wrote and not how many there are. A
    // result equal to the array's size may therefore be incomplete.
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0), 2.0f, ALL_LAYERS, found, 2), 2)
        << "a full array keeps the earliest added";
    EXPECT_EQ(found[0], a);
    EXPECT_EQ(found[1], b);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 2.0f, 0, found, 8), 0);
    // With no room the call returns 0 even though colliders overlap.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 2.0f, ALL_LAYERS, found, 0), 0);

    // Enabling again counts as being added again; a setter that rebuilds does not.
    a->SetEnabled(false);
    a->SetEnabled(true);
    c->SetSize(Vec3(1.2f));
    // "a" has moved to the end because it left the world and came back. "c" keeps its place
    // although SetSize rebuilt its shape.
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0), 2.0f, Layers::MaskOf(enemy), found, 8), 3);
    EXPECT_EQ(found[0], c);
    EXPECT_EQ(found[1], d);
    EXPECT_EQ(found[2], a);
}

TEST_F(PhysicsTest, OverlapSphereTestsTheExactShapeNotItsBounds) {
    // Each collider's bounds overlap the query sphere; only the listed radius reaches the shape.
    const std::vector<Vec3> tri = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}};
    // The touching radius is the distance from the query centre to the nearest surface point. For
    // the box that point is the corner (1, 1, 1), sqrt(3) away from (2, 2, 2), while a radius of 1
    // already meets the bounds. The capsule's straight part spans y from -1.5 to 1.5, so at y = 1
    // the distance is that to the axis, 1.5 * sqrt(2), less its radius.
    const struct {
        const char* name;
        std::function<void()> build;
        Vec3 center;
        float touching;  // smallest radius that touches
    } cases[] = {
        {"box corner", [] { AddBox("b", Vec3(0), Vec3(2.0f)); }, Vec3(2, 2, 2), std::sqrt(3.0f)},
        {"turned box face",
         [] {
             GameObject* b = Place("b", Vec3(0));
             // The turn makes one face look straight at (2, 0, 2). That point is 2 * sqrt(2) from
             // the centre and the face is 1 m out, so about 1.828 is left.
             b->transform().SetRotation(EulerDeg(0, 45, 0));
             b->AddComponent<BoxCollider>(Vec3(2.0f));
         },
         Vec3(2, 0, 2), 2 * std::sqrt(2.0f) - 1},
        {"sphere", [] { Place("s", Vec3(0))->AddComponent<SphereCollider>(1.0f); }, Vec3(2, 2, 0),
         2 * std::sqrt(2.0f) - 1},
        {"capsule side", [] { Place("c", Vec3(0))->AddComponent<CapsuleCollider>(0.5f, 4.0f, 1); },
         Vec3(1.5f, 1, 1.5f), 1.5f * std::sqrt(2.0f) - 0.5f},
        {"mesh triangle",
         [&] {
             // The nearest point lies on the slanted edge x + z = 2. The query centre is sqrt(0.5)
             // from it along the ground and 0.5 above it, which gives sqrt(0.75), about 0.866.
             Place("m", Vec3(0))->AddComponent<MeshCollider>(tri, std::vector<uint32_t>{0, 1, 2});
         },
         Vec3(1.5f, 0.5f, 1.5f), std::sqrt(0.5f + 0.25f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Reset();
        Physics::ResetWorld();
        c.build();
        Collider* found[2];
        // The two radii lie 1 cm on either side of contact, so a shape off by more than that fails
        // one check or the other.
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.touching - 0.01f, ALL_LAYERS, found, 2), 0);
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.touching + 0.01f, ALL_LAYERS, found, 2), 1);
    }
}

TEST_F(PhysicsTest, OverlapSphereSeesBodyCollidersAndControllersEach) {
    GameObject* crate = Place("crate", Vec3(0));
    // The body is added before its colliders here, and both still join it. Gravity is off so that
    // the crate has no reason to move.
    crate->AddComponent<Rigidbody>()->SetUseGravity(false);
    BoxCollider* box = crate->AddComponent<BoxCollider>();
    SphereCollider* ball = crate->AddComponent<SphereCollider>(0.5f);
    ball->SetCenter(Vec3(0, 1, 0));
    GameObject* hero = Place("hero", Vec3(3, 0, 0));
    auto* cc = hero->AddComponent<CharacterController>(0.5f, 2.0f);

    Collider* found[4] = {};
    // Two colliders on one body are separate results, so a caller looking for objects can get the
    // same one twice. The controller is a collider too and takes its place in the add order.
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0), 5.0f, ALL_LAYERS, found, 4), 3);
    EXPECT_EQ(found[0], box);
    EXPECT_EQ(found[1], ball);
    EXPECT_EQ(found[2], cc);
    EXPECT_EQ(box->attachedRigidbody(), crate->GetComponent<Rigidbody>());
    EXPECT_EQ(cc->attachedRigidbody(), nullptr);
    // Only the raised sphere reaches above the box.
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0, 1.8f, 0), 0.4f, ALL_LAYERS, found, 4), 1);
    EXPECT_EQ(found[0], ball);
}

// ---- Placement and sync ----------------------------------------------------------------------

TEST_F(PhysicsTest, MovedStaticColliderIsFoundAtItsNewPlace) {
    BoxCollider* box = AddBox("box", Vec3(5, 0, 0));
    RaycastHit hit;
    ASSERT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), box);
    EXPECT_NEAR(hit.distance, 4.5f, TOL);

    // No step runs between the move and the query, so the query itself has to pick up the new
    // transform.
    box->transform().SetPosition(Vec3(8, 0, 0));
    ASSERT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), box);
    EXPECT_NEAR(hit.distance, 7.5f, TOL);
    Collider* found[1];
    // Checks the old place as well as the new one; a collider left behind in the search structure
    // would still be found here.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(5, 0, 0), 0.6f, ALL_LAYERS, found, 1), 0);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(8, 0, 0), 0.6f, ALL_LAYERS, found, 1), 1);

    // Turned a quarter about z, a long box blocks the ray at its width instead.
    box->SetSize(Vec3(1, 4, 1));
    box->transform().SetRotation(EulerDeg(0, 0, 90));
    ASSERT_EQ(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), box);
    // The 4 m side now lies along x and reaches 2 m towards the ray: 8 - 2 = 6.
    EXPECT_NEAR(hit.distance, 6.0f, TOL);
}

TEST_F(PhysicsTest, ColliderFollowsMovedAndScaledParents) {
    GameObject* parent = Place("parent", Vec3(5, 0, 0));
    // The child sits exactly on its parent, so scaling the parent later changes the box's size
    // without shifting its centre.
    GameObject* child = Place("child", Vec3(5, 0, 0), 0, &parent->transform());
    child->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_NE(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, TOL);

    // Only the parent is touched, yet the child's collider has to follow: 7 - 0.5 = 6.5.
    parent->transform().SetPosition(Vec3(7, 0, 0));
    ASSERT_NE(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), nullptr);
    EXPECT_NEAR(hit.distance, 6.5f, TOL);

    parent->transform().SetLocalScale(Vec3(3.0f));
    ASSERT_NE(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), nullptr);
    // Three times the size makes the half extent 1.5, and 7 - 1.5 = 5.5.
    EXPECT_NEAR(hit.distance, 5.5f, TOL);
}

TEST_F(PhysicsTest, SettersRebuildTheShapeAtOnce) {
    GameObject* go = Place("thing", Vec3(5, 0, 0));
    auto* sphere = go->AddComponent<SphereCollider>(0.5f);
    RaycastHit hit;
    // With the old radius of 0.5 the ray would stop at 4.5. The new one gives 5 - 2 = 3.
    sphere->SetRadius(2.0f);
    ASSERT_NE(RayHit(Vec3(0), Vec3(1, 0, 0), 100, ALL_LAYERS, &hit), nullptr);
    EXPECT_NEAR(hit.distance, 3.0f, TOL);

    auto* capsule = Place("capsule", Vec3(0, 0, 5))->AddComponent<CapsuleCollider>(0.5f, 1.0f, 1);
    // Height and axis change in one call. The 5 m length reaches 2.5 m towards the origin, while
    // the old shape would be met at 4.5.
    capsule->SetDimensions(0.5f, 5.0f, 2);  // now 5 m long along z
    ASSERT_EQ(RayHit(Vec3(0), Vec3(0, 0, 1), 100, ALL_LAYERS, &hit), capsule);
    EXPECT_NEAR(hit.distance, 2.5f, TOL);

    auto* mesh = Place("mesh", Vec3(0))->AddComponent<MeshCollider>();
    // The collider starts with no mesh and gets its first one here, so SetMesh has to create the
    // shape as well as replace one.
    mesh->SetMesh({{-1, 3, -1}, {1, 3, -1}, {0, 3, 2}}, {0, 1, 2});
    ASSERT_EQ(RayHit(Vec3(0), Vec3(0, 1, 0), 100, ALL_LAYERS, &hit), mesh);
    EXPECT_NEAR(hit.distance, 3.0f, TOL);
    // Only the normal's axis is checked. Its sign may depend on the triangle's winding, which is
    // left open.
    EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, TOL);
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOnActiveObjectsAreInTheWorld) {
    BoxCollider* box = AddBox("box", Vec3(5, 0, 0));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100));
    // Each way of taking the box out is followed by the way back, to show that leaving the world
    // loses nothing needed to enter it again.
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100));
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100));
    box->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100));
    Destroy(box->gameObject());
    EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100)) << "destruction waits for frame end";
    // This is the point where the destroyed box really leaves the world.
    World::EndOfFrame();
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100));
}

TEST_F(PhysicsTest, ResetWorldEmptiesTheWorldAndRestoresSettings) {
    BoxCollider* box = AddBox("box", Vec3(5, 0, 0));
    Physics::SetGravity(Vec3(0, 0, -1));
    Physics::IgnoreLayerCollision(3, 4);
    Physics::ResetWorld();
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100));
    // The collider object outlives the reset but no longer has a body in the physics world.
    EXPECT_EQ(box->body(), nullptr);
    EXPECT_EQ(Physics::Gravity(), Vec3(0, -9.81f, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    Destroy(box->gameObject());
    World::EndOfFrame();  // leaving a world that no longer holds it is harmless
}

TEST_F(PhysicsTest, MalformedMeshIsRefusedWithAMessageNamingTheObject) {
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        // The line arrives as a view, which may not stay valid after the call, so its text is
        // copied into a string.
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    // This triangle crosses the x axis at 5. The ray below therefore hits it once the indices are
    // good and misses while they are refused.
    const std::vector<Vec3> verts = {{5, -1, -1}, {5, 1, -1}, {5, 0, 2}};
    // Two indices don't make a whole triangle. Index 3 is one past the last of the three vertices.
    const struct {
        const char* name;
        std::vector<uint32_t> indices;
        size_t errors;  // an empty mesh is just not set yet
    } cases[] = {{"no triangles yet", {}, 0},
                 {"partial triangle", {0, 1}, 1},
                 {"index out of range", {0, 1, 3}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        GameObject* go = Place("rock", Vec3(0));
        go->AddComponent<MeshCollider>(verts, c.indices);
        ASSERT_EQ(errors.size(), c.errors);
        // errors[0] exists only in the rows that expect a message.
        if (c.errors) {
            EXPECT_NE(errors[0].find("'rock'"), std::string::npos) << errors[0];
        }
        EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100));
        // A refused mesh leaves the component usable; the same collider accepts good data
        // afterwards.
        go->GetComponent<MeshCollider>()->SetMesh(verts, {0, 1, 2});
        EXPECT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 100)) << "a valid mesh is taken";
        Destroy(go);
        // Removes the rock before the next row. Its mesh is valid by now and would be hit by that
        // row's check for a miss.
        World::EndOfFrame();
    }
}

// ---- Allocation ------------------------------------------------------------------------------

size_t g_allocations = 0;
// Limits the count to the measured frames; allocations by the setup, the warm-up and the test
// framework pass by unnoticed.
bool g_counting = false;

// Runs inside the allocator for every allocation in the process, so it must not allocate anything
// itself.
void CountMalloc(const volatile void*, size_t) {
    if (g_counting) ++g_allocations;
}
// The install call takes a hook for each side. Frees don't matter to the count.
void IgnoreFree(const volatile void*) {}

TEST_F(PhysicsTest, SteadyStateStepsAndQueriesDoNotAllocate) {
    // The weak symbol is null when the sanitizer isn't linked in, so its address is tested before
    // the call. The static keeps the hooks from being installed twice if the test is repeated in
    // one process.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                               __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
    if (!hooked) GTEST_SKIP() << "allocation hooks need an AddressSanitizer build";

    // The scene mixes the kinds of object a step has to handle: a static box that stays put, a
    // static box that is moved, falling and rolling bodies, a kinematic lift and a character
    // controller.
    AddBox("floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    BoxCollider* door = AddBox("door", Vec3(5, 1, 0), Vec3(1, 2, 3));
    GameObject* crate = Place("crate", Vec3(0, 3, 3));
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    GameObject* ball = Place("ball", Vec3(-3, 0.5f, 0));
    ball->AddComponent<SphereCollider>(0.5f);
    ball->AddComponent<Rigidbody>()->SetVelocity(Vec3(0, 0, 2));
    GameObject* lift = Place("lift", Vec3(-6, 0.5f, -6));
    lift->AddComponent<BoxCollider>();
    auto* liftBody = lift->AddComponent<Rigidbody>();
    liftBody->SetKinematic(true);
    auto* hero = Place("hero", Vec3(0, 0, -4))->AddComponent<CharacterController>();

    Collider* found[8];
    RaycastHit hit;
    int frame = 0;
    auto tick = [&] {
        // Time comes from a frame counter that runs on from the warm-up into the measured part, so
        // the movers follow the same smooth path with no jump between the two.
        const float t = 0.02f * static_cast<float>(frame++);
        // Moving a static collider each frame makes the transform sync do real work in the
        // measured frames.
        door->transform().SetPosition(Vec3(5, 1 + std::sin(t), 0));
        liftBody->MovePosition(Vec3(-6, 0.5f + 0.5f * std::sin(t), -6));
        hero->Move(Vec3(0.05f * std::cos(t), -0.1f, 0.05f * std::sin(t)));
        Physics::Simulate(0.02f);
        // The answers of these three queries are not checked. They run only so that any allocation
        // they make is counted.
        Physics::Raycast(Vec3(0, 1, -10), Vec3(0, 0, 1), 30, ALL_LAYERS, &hit);
        Physics::SphereCast(Vec3(-10, 1, 0), 0.4f, Vec3(1, 0, 0), 30, ALL_LAYERS, &hit);
        Physics::OverlapSphere(Vec3(0), 6.0f, ALL_LAYERS, found, 8);
    };
    // Six simulated seconds, enough for the crate to land and for reusable storage to reach its
    // working size. Growth during this phase is allowed.
    for (int i = 0; i < 300; ++i) tick();  // contacts made, pools and arrays grown
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) tick();
    // Counting stops before the check, since the test framework may allocate while it evaluates or
    // reports.
    g_counting = false;
    EXPECT_EQ(g_allocations, 0u);
}

}  // namespace
}  // namespace eng

// The floating joystick: showing and hiding the base, the knob, and steering slot 0 relative to
// the camera with Idle, Walk or Run.
#include <gtest/gtest.h>

#include "engine/core/log.h"           // Required for: LogLevel
#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/scene/transform.h"    // Required for: EulerDeg
#include "engine/ui/canvas.h"          // Required for: Canvas
#include "engine/ui/rect_transform.h"  // Required for: RectTransform
#include "touch_fixture.h"             // Required for: TouchTest, Rig

namespace game {
namespace {

using eng::Vec2;
using eng::Vec3;

class JoystickTest : public TouchTest {};

// Compares each component with a tolerance of 1e-5, because scaled and turned directions carry
// float rounding; `what` names the vector when a check fails.
void ExpectVec3(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

TEST_F(JoystickTest, TheBaseHidesAtStartShowsWhereTheFingerWentDownAndHidesOnLift) {
    Rig r = MakeRig();
    Step();
    EXPECT_FALSE(r.base->activeSelf());
    Down(1, {220, 640});
    Step();
    EXPECT_TRUE(r.base->activeSelf());
    ExpectVec3(r.base->transform().position(), {220, 640, 0}, "base");
    Up(1);
    Step();
    EXPECT_FALSE(r.base->activeSelf());
    // A second finger at another place shows that the base goes to the new press instead of
    // returning to where it first appeared.
    Down(2, {100, 300});
    Step();
    EXPECT_TRUE(r.base->activeSelf());
    ExpectVec3(r.base->transform().position(), {100, 300, 0}, "moved base");
}

TEST_F(JoystickTest, OnALaidOutHudTheBaseAndKnobMoveByTheirRects) {
    Rig r = MakeRig();
    // The joystick's widgets under a canvas scaled by one half (a 540-wide screen).
    eng::Screen::SetSize(540, 960);
    eng::GameObject* hud = eng::CreateGameObject("HUD");
    hud->AddComponent<eng::Canvas>();
    r.base->transform().SetParent(&hud->transform());
    auto* baseRect = r.base->AddComponent<eng::RectTransform>();
    auto* knobRect = r.knob->gameObject()->AddComponent<eng::RectTransform>();
    Step();
    Down(1, {100, 200});
    Step();
    // With the anchor at (0, 0) the position counts from the parent's corner, so it is the touch
    // divided by the canvas scale: (100, 200) / 0.5 = (200, 400).
    EXPECT_EQ(baseRect->anchorMin, Vec2(0.0f));
    EXPECT_EQ(baseRect->anchoredPosition, Vec2(200, 400));  // canvas units
    Move(1, {130, 200});
    Step();
    // The deflection is still measured in screen pixels: 30 px gives 0.3. Measured in canvas units
    // it would be 60 and the knob would go twice as far.
    EXPECT_EQ(knobRect->anchoredPosition, Vec2(0.3f * r.joystick->moveRange, 0));
}

// One row: how far the finger is held from where it went down, and what slot 0 must then hold. The
// stick is the offset divided by 100 px and cut to length 1; above 0.7 the player runs.
struct SpeedCase {
    Vec2 offset;  // pixels; the camera looks along +z
    EntityState state;
    Vec3 direction;
};

TEST_F(JoystickTest, SixtyPixelsWalkEightyRunAndFullDeflectionHasLengthOne) {
    // Screen y becomes world z. For {-120, 160} the length is 200, so the stick is cut to (-0.6,
    // 0.8) and the direction is (-0.6, 0, 0.8). For {30, 40} the length is 0.5, which walks: the
    // length decides, not a single axis.
    const SpeedCase cases[] = {
        {{60, 0}, EntityState::Walk, {0.6f, 0, 0}},
        {{70, 0}, EntityState::Walk, {0.7f, 0, 0}},  // exactly 0.7 walks
        {{0, 71}, EntityState::Run, {0, 0, 0.71f}},
        {{80, 0}, EntityState::Run, {0.8f, 0, 0}},
        {{0, -60}, EntityState::Walk, {0, 0, -0.6f}},
        {{150, 0}, EntityState::Run, {1, 0, 0}},
        {{-120, 160}, EntityState::Run, {-0.6f, 0, 0.8f}},
        {{30, 40}, EntityState::Walk, {0.3f, 0, 0.4f}},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        // A new rig for each row keeps the held finger and the player's state from carrying over
        // into the next row.
        Restart();
        Rig r = MakeRig();
        HoldStick(c.offset);
        const HotData& player = r.crowd->GetPool()[0];
        EXPECT_EQ(player.state, c.state);
        ExpectVec3(player.moveDirection, c.direction, "direction");
    }
}

struct CameraCase {
    Vec3 euler;  // camera rotation, degrees
    Vec2 offset;
    Vec3 direction;
};

TEST_F(JoystickTest, TheStickIsTurnedByTheCamerasLevelHeading) {
    // Pitch must not shorten the stick. At 40 degrees down, the camera's forward has a level part
    // of only about 0.77; without bringing it back to length 1, the 0.8 upward deflection would
    // give z = 0.61 instead of 0.8.
    const CameraCase cases[] = {
        {{0, 90, 0}, {0, 80}, {0.8f, 0, 0}},   // camera looks along +x: up is +x
        {{0, 90, 0}, {80, 0}, {0, 0, -0.8f}},  // and right is -z
        {{0, 180, 0}, {0, 100}, {0, 0, -1}},
        {{40, 0, 0}, {60, 80}, {0.6f, 0, 0.8f}},  // looking down: forward laid flat
        {{60, -90, 0}, {0, 150}, {-1, 0, 0}},
        {{0, 45, 0}, {0, 100}, {0.70710677f, 0, 0.70710677f}},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.euler.x << ", " << c.euler.y << " offset "
                                        << c.offset.x << ", " << c.offset.y);
        Restart();
        Rig r = MakeRig();
        // The camera is turned before the stick is held, since the direction is worked out when
        // the stick changes and an unchanged stick is not sent again.
        r.camera->SetRotation(eng::EulerDeg(c.euler));
        HoldStick(c.offset);
        ExpectVec3(r.crowd->GetPool()[0].moveDirection, c.direction, "direction");
    }
}

TEST_F(JoystickTest, LiftingIdlesThePlayerWithNoDirectionAndTheKnobStays) {
    Rig r = MakeRig();
    HoldStick({80, 0});
    ExpectVec3(r.knob->localPosition(), {40, 0, 0}, "knob at 0.8 x 50");
    Up(1);
    Step();
    const HotData& player = r.crowd->GetPool()[0];
    EXPECT_EQ(player.state, EntityState::Idle);
    // Compared exactly, because a lift must leave a true zero and not a small remainder of the
    // last direction.
    EXPECT_EQ(player.moveDirection, Vec3(0.0f));
    EXPECT_FALSE(r.base->activeSelf());
    ExpectVec3(r.knob->localPosition(), {40, 0, 0}, "knob after the lift");
}

TEST_F(JoystickTest, TheKnobFollowsTheStickTimesTheMoveRangeButNotATinyOne) {
    Rig r = MakeRig();
    r.joystick->moveRange = 80;
    HoldStick({30, -40});
    // 30 px and -40 px are 0.3 and -0.4 of full deflection, times the range of 80.
    ExpectVec3(r.knob->localPosition(), {24, -32, 0}, "knob");
    // The finger went down at (200, 600), so this brings it almost back to the start. The stick
    // then counts as zero and idles the player, while the knob is left where it was.
    Move(1, {203, 600});  // 3 px: below the move threshold
    Step();
    ExpectVec3(r.knob->localPosition(), {24, -32, 0}, "knob kept");
    EXPECT_EQ(r.crowd->GetPool()[0].state, EntityState::Idle);
}

TEST_F(JoystickTest, OnlyAChangedStickIsSentSoSlotZeroKeepsItsValuesBetweenChanges) {
    Rig r = MakeRig();
    HoldStick({0, 80});
    HotData& player = r.crowd->GetPool()[0];
    ASSERT_EQ(player.state, EntityState::Run);
    // The planted value works as a marker: if the unchanged stick were sent again, it would be
    // overwritten with (0, 0, 0.8).
    player.moveDirection = Vec3(0.25f, 0, 0);  // someone else steered in between
    Step();                                    // the stick did not change
    EXPECT_EQ(player.moveDirection, Vec3(0.25f, 0, 0));
    Move(1, {200, 660});  // 60 px: now it walks
    Step();
    EXPECT_EQ(player.state, EntityState::Walk);
    ExpectVec3(player.moveDirection, {0, 0, 0.6f}, "after the change");
}

// Only the sending depends on the player's state; the knob is moved either way. A living player
// would get Run and (0.8, 0, 0) from this stick.
TEST_F(JoystickTest, ADeadPlayerIsNotSteeredButTheKnobMoves) {
    Rig r = MakeRig();
    Step();
    r.crowd->SetState(0, EntityState::Dead);
    HoldStick({80, 0});
    const HotData& player = r.crowd->GetPool()[0];
    EXPECT_EQ(player.state, EntityState::Dead);
    EXPECT_EQ(player.moveDirection, Vec3(0.0f));
    ExpectVec3(r.knob->localPosition(), {40, 0, 0}, "knob");
    Up(1);
    Step();
    EXPECT_EQ(player.state, EntityState::Dead);  // not even set idle
}

TEST_F(JoystickTest, WithoutACrowdTheSendIsDroppedAndTheKnobStillMoves) {
    eng::test::LogCapture log;
    Rig r = MakeRig(/*withCrowd=*/false);
    HoldStick({0, 80});
    ExpectVec3(r.knob->localPosition(), {0, 40, 0}, "knob");
    // One change of the stick makes one send, and so one error.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "DynamicJoystick: EntityManager missing!"), 1);
}

TEST_F(JoystickTest, WithoutACameraTheMoveIsSkippedButALiftStillIdles) {
    eng::test::LogCapture log;
    Rig r = MakeRig();
    r.joystick->_ct = nullptr;
    HotData& player = r.crowd->GetPool()[0];
    HoldStick({0, 80});
    EXPECT_EQ(player.state, EntityState::Idle);
    EXPECT_EQ(player.moveDirection, Vec3(0.0f));
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "DynamicJoystick: camera transform missing!"), 1);
    // The player is already idle, so a direction is planted to prove that the lift really writes.
    // A lift needs no camera, because a zero stick has no heading to turn.
    player.moveDirection = Vec3(1, 0, 0);
    Up(1);
    Step();
    EXPECT_EQ(player.moveDirection, Vec3(0.0f));
}

}  // namespace
}  // namespace game

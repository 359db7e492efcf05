// The touch pass: which finger claims what, the stick vector, the camera drag, the manual-input
// flag, attacks during movement, the double tap and the attack triggers.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"           // Required for: LogLevel
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop, LoopPhase, System
#include "engine/scene/world.h"
#include "touch_fixture.h"  // Required for: InputManagerTestAccess, TouchTest, Rig

namespace game {
namespace {

using eng::Vec2;
using eng::Vec3;

// Adds nothing to TouchTest; it only gives these tests a suite name of their own.
class InputManagerTest : public TouchTest {};

// Compares each part with a small tolerance, and the label tells which check of a test failed.
void ExpectVec2(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

// --- Claims -------------------------------------------------------------------------------

struct ClaimCase {
    // A touch-down at one position on a screen of the given width, and the role it gets. Both
    // flags false means that the finger is left without one.
    int width;
    float x;        // where the finger touches down
    bool joystick;  // it becomes the joystick finger
    bool camera;    // it becomes the camera finger
};

// Both comparisons with the middle are strict. On a width of 1081 the middle is 540: 539.9 is left
// of it and steers, 540.4 is right of it and turns the camera, and 540 itself gets no role.
TEST_F(InputManagerTest, TheHalvesAreSplitAtTheTruncatedHalfWidthWithAMiddleColumnForNeither) {
    const ClaimCase cases[] = {
        {1080, 539, true, false},    {1080, 540, false, false},
        {1080, 541, false, true},    {1081, 540, false, false},  // 1081 / 2 = 540, not 540.5
        {1081, 540.4f, false, true}, {1081, 539.9f, true, false},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " x " << c.x);
        Restart();
        eng::Screen::SetSize(c.width, 1920);
        Rig r = MakeRig();
        Down(1, {c.x, 900});
        Step();
        EXPECT_EQ(InputManagerTestAccess::JoystickFinger(*r.input), c.joystick ? 1 : -1);
        EXPECT_EQ(InputManagerTestAccess::CameraFinger(*r.input), c.camera ? 1 : -1);
        // The same 30 pixels tell the roles apart: the stick divides them by 100 and gives 0.3,
        // while the camera reports them as they are. The finger from 539 ends at 569, beyond the
        // middle, and still steers.
        Move(1, {c.x + 30, 900});
        Step();
        ExpectVec2(InputManager::MoveInput(), c.joystick ? Vec2(0.3f, 0) : Vec2(0), "stick");
        ExpectVec2(InputManager::CameraDelta(), c.camera ? Vec2(30, 0) : Vec2(0), "camera");
        EXPECT_EQ(InputManager::IsCameraDirty(), c.camera);
    }
}

// Only one finger can own the stick, and a further finger on the left is not handed to the camera
// instead.
TEST_F(InputManagerTest, ASecondLeftFingerNeitherSteersNorTurnsTheCamera) {
    Rig r = MakeRig();
    HoldStick({50, 0});
    Down(2, {300, 800});
    Step();
    Move(2, {400, 900});
    Step();
    ExpectVec2(InputManager::MoveInput(), {0.5f, 0}, "the first finger still steers");
    ExpectVec2(InputManager::CameraDelta(), {0, 0}, "no camera turn");
    EXPECT_FALSE(InputManager::IsCameraDirty());
    EXPECT_EQ(InputManagerTestAccess::CameraFinger(*r.input), -1);

    // When the owner lifts, the finger still held does not take over: claims happen on
    // touch-down only.
    Up(1);
    // This frame clears the claim. Finger 2 is moved only afterwards, so any steering seen below
    // would have to come from a takeover.
    Step();
    Move(2, {450, 900});
    Step();
    EXPECT_EQ(InputManagerTestAccess::JoystickFinger(*r.input), -1);
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "nobody steers");
}

// A finger marked as being over the UI is left out of all three uses: stick, camera and double
// tap.
TEST_F(InputManagerTest, AFingerThatBeganOnTheHudNeitherSteersNorTurnsNorTaps) {
    Rig r = MakeRig();
    // The UI phase claims finger 3, as a tap on a button does.
    const eng::PlayerLoop::System ui = eng::PlayerLoop::GetSystem(eng::LoopPhase::UIInput);
    // Replaces the whole UI phase with one that marks finger 3 each frame. The saved system is put
    // back by hand below, so the checks in between are EXPECTs: a failing ASSERT would leave the
    // test with the replacement still installed.
    eng::PlayerLoop::SetSystem(eng::LoopPhase::UIInput, [](float) { eng::Input::MarkOverUI(3); });
    Down(3, {200, 600});
    Step();
    Move(3, {300, 600});
    Step();
    EXPECT_EQ(InputManagerTestAccess::JoystickFinger(*r.input), -1);
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "a HUD finger does not steer");
    Up(3);
    Step();
    Down(3, {200, 600});  // twice on the same spot: still no double tap
    Step();
    EXPECT_EQ(equip.calls, 0);
    eng::PlayerLoop::SetSystem(eng::LoopPhase::UIInput, ui);

    // Another finger is the stick's as before.
    HoldStick({50, 0}, 4);
    ExpectVec2(InputManager::MoveInput(), {0.5f, 0}, "the next finger steers");
}

// The role is settled at touch-down and is not looked at again, so crossing the middle changes
// nothing in either direction.
TEST_F(InputManagerTest, AFingerKeepsItsRoleWhereverItIsDragged) {
    MakeRig();
    HoldStick({700, 0});  // dragged across to the right half
    ExpectVec2(InputManager::CameraDelta(), {0, 0}, "the stick finger never turns the camera");
    ExpectVec2(InputManager::MoveInput(), {1, 0}, "full deflection");

    Down(2, {1000, 900});
    Step();
    // From 1000 to 100 is a delta of -900. Unlike the stick, the camera movement is not limited.
    Move(2, {100, 900});  // dragged across to the left half
    Step();
    ExpectVec2(InputManager::CameraDelta(), {-900, 0}, "the camera finger still turns it");
    ExpectVec2(InputManager::MoveInput(), {1, 0}, "and does not steer");
}

// The camera has one owner just as the stick does, even while that owner rests and another finger
// on its half moves.
TEST_F(InputManagerTest, ASecondRightFingerIsIgnoredUntilTheCameraFingerLifts) {
    Rig r = MakeRig();
    Down(1, {800, 900});
    Down(2, {900, 900});
    Step();
    Move(2, {950, 900});
    Step();
    ExpectVec2(InputManager::CameraDelta(), {0, 0}, "the second finger");
    EXPECT_EQ(InputManagerTestAccess::CameraFinger(*r.input), 1);
    Up(1);
    Step();
    // Finger 2 is still down here, yet the claim is empty: it does not inherit the camera. Finger
    // 3 gets it by touching down afterwards.
    EXPECT_EQ(InputManagerTestAccess::CameraFinger(*r.input), -1);
    Down(3, {700, 500});
    Step();
    Move(3, {710, 505});
    Step();
    ExpectVec2(InputManager::CameraDelta(), {10, 5}, "a new finger takes the camera");
}

// --- The stick ----------------------------------------------------------------------------

struct DeflectionCase {
    // A drag from the touch-down point and the stick value it must give.
    Vec2 offset;  // pixels from the touch-down point
    Vec2 stick;   // MoveInput
};

// Below 100 pixels the offset is just divided: (30, 40) gives (0.3, 0.4). Beyond that only the
// direction is kept: (-300, -400) has length 500 and gives (-0.6, -0.8). The sign of y passes
// through unchanged.
TEST_F(InputManagerTest, TheStickIsTheOffsetOverAHundredPixelsClampedToLengthOne) {
    const DeflectionCase cases[] = {
        {{150, 0}, {1, 0}},         {{0, -150}, {0, -1}},
        {{90, 120}, {0.6f, 0.8f}},  {{30, 40}, {0.3f, 0.4f}},
        {{100, 0}, {1, 0}},         {{-60, 0}, {-0.6f, 0}},
        {{-80, 60}, {-0.8f, 0.6f}}, {{-300, -400}, {-0.6f, -0.8f}},
    };
    for (const DeflectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        Restart();
        MakeRig();
        HoldStick(c.offset);
        ExpectVec2(InputManager::MoveInput(), c.stick, "stick");
        // The margin allows for rounding when a long offset is scaled down to length 1.
        EXPECT_LE(glm::length(InputManager::MoveInput()), 1.0f + 1e-6f);
    }
}

// The desktop keyboard steers through the same stick while no finger holds it.
TEST_F(InputManagerTest, TheMoveKeysAreTheStickWhileNoFingerHoldsIt) {
    // The keys stay down through the finger part below, so the order shows both that the finger
    // takes over and that the keys come back without a new press.
    MakeRig();
    PressKey(eng::Key::W, true);
    Step();
    ExpectVec2(InputManager::MoveInput(), {0, 1}, "W");
    EXPECT_TRUE(InputManager::IsMoveDirty());
    PressKey(eng::Key::D, true);
    Step();
    ExpectVec2(InputManager::MoveInput(), {0.70710677f, 0.70710677f}, "W and D");

    // The finger replaces the keys and is not added to them: the result is -0.6 along x, with
    // nothing left of W and D.
    HoldStick({-60, 0});  // a finger on the stick wins over the keys
    ExpectVec2(InputManager::MoveInput(), {-0.6f, 0}, "finger");
    Up(1);
    Step();
    ExpectVec2(InputManager::MoveInput(), {0.70710677f, 0.70710677f}, "finger lifted");

    PressKey(eng::Key::W, false);
    PressKey(eng::Key::D, false);
    Step();
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "keys up");
}

// The touch-down point is the stick's centre, so the first frame has no deflection whatever the
// position. Moving from 200 to 280 is 80 pixels and gives 0.8.
TEST_F(InputManagerTest, TheTouchDownFrameGivesNothingAndTheMoveFrameTheDeflection) {
    MakeRig();
    Down(1, {200, 600});
    Step();
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "touch-down frame");
    EXPECT_FALSE(InputManager::IsMoveDirty());

    Move(1, {280, 600});
    Step();
    ExpectVec2(InputManager::MoveInput(), {0.8f, 0}, "moved");
    EXPECT_TRUE(InputManager::IsMoveDirty());

    // The dirty flag reports a change of the value, not a held stick, so it drops while MoveInput
    // keeps its 0.8.
    Step();  // stationary: the same deflection, so no change to report
    ExpectVec2(InputManager::MoveInput(), {0.8f, 0}, "stationary");
    EXPECT_FALSE(InputManager::IsMoveDirty());
}

// A lift gives one dirty frame, from 0.8 to 0, so that readers who wait for changes learn of the
// stop. The frame after it is quiet again.
TEST_F(InputManagerTest, LiftingTheStickZeroesItOnceAndFreesTheClaim) {
    Rig r = MakeRig();
    HoldStick({80, 0});
    Up(1);
    Step();
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "after the lift");
    EXPECT_TRUE(InputManager::IsMoveDirty());
    EXPECT_EQ(InputManagerTestAccess::JoystickFinger(*r.input), -1);
    Step();
    EXPECT_FALSE(InputManager::IsMoveDirty());

    HoldStick({0, 50}, 4, {100, 300});
    ExpectVec2(InputManager::MoveInput(), {0, 0.5f}, "a new finger steers");
}

TEST_F(InputManagerTest, ASystemCancelReleasesTheStickLikeALift) {
    Rig r = MakeRig();
    HoldStick({80, 0});
    // The frame is put together by hand because the finger must end as canceled. Only the touch
    // pass runs after it, so what is checked below is the work of the pass alone.
    eng::Input::BeginFrame();
    eng::Input::FingerUp(1, /*canceled=*/true);
    eng::Input::EndEvents();
    InputManagerTestAccess::Pass(*r.input);
    EXPECT_EQ(InputManagerTestAccess::JoystickFinger(*r.input), -1);
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "after the cancel");
    EXPECT_TRUE(InputManager::IsMoveDirty());
    EXPECT_FALSE(r.base->activeSelf());
}

// The claims must not depend on seeing an end event: a claimed finger that is no longer among the
// touches has to be let go, or its role would stay taken for good.
TEST_F(InputManagerTest, FingersDroppedWithoutAnEndAreReleased) {
    Rig r = MakeRig();
    HoldStick({80, 0});
    Down(2, {900, 900});
    Step();
    // Makes sure that both roles are taken before the fingers vanish; otherwise the checks for -1
    // would prove nothing.
    ASSERT_EQ(InputManagerTestAccess::CameraFinger(*r.input), 2);
    eng::Input::Reset();  // the fingers vanish without ended or canceled
    Step();
    EXPECT_EQ(InputManagerTestAccess::JoystickFinger(*r.input), -1);
    EXPECT_EQ(InputManagerTestAccess::CameraFinger(*r.input), -1);
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "released");
    EXPECT_FALSE(r.base->activeSelf());
    HoldStick({0, -30});
    ExpectVec2(InputManager::MoveInput(), {0, -0.3f}, "the stick works again");
}

// --- Manual-input flag and attacks --------------------------------------------------------

struct FlagCase {
    Vec2 offset;
    bool manual;  // |stick|² > 0.001
};

// The flag is compared with the squared length: 3 pixels give 0.03 and a square of 0.0009, which
// is too little, while 4 pixels give 0.0016 and count as input.
TEST_F(InputManagerTest, TheManualInputFlagFollowsTheStickEveryFrame) {
    const FlagCase cases[] = {{{3, 0}, false}, {{4, 0}, true}, {{0, -80}, true}, {{0, 0}, false}};
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        Restart();
        Rig r = MakeRig();
        r.crowd->_isManualInputActive = !c.manual;  // the pass must overwrite it
        HoldStick(c.offset);
        EXPECT_EQ(r.crowd->_isManualInputActive, c.manual);
        Up(1);
        Step();
        EXPECT_FALSE(r.crowd->_isManualInputActive);
    }
}

// While CanMove is false a deflected stick is read as a wish to break off the attack: it clears
// the triggers but moves nobody.
TEST_F(InputManagerTest, DuringAnAttackTheStickCancelsTriggersAndDoesNotMove) {
    Rig r = MakeRig();
    InputManager::CanMove = false;
    // Sets all three triggers, so the checks below show that the cancel clears each of them and
    // not just the latest.
    r.input->OnPlayerAttack(0);
    r.input->OnPlayerAttack(1);
    r.input->OnPlayerAttack(2);
    Down(1, {200, 600});
    Step();
    // A finger down but not deflected cancels nothing.
    EXPECT_TRUE(r.animator->IsTriggerSet(InputManager::PunchTrigger));

    Move(1, {280, 600});
    Step();
    EXPECT_FALSE(r.animator->IsTriggerSet(InputManager::PunchTrigger));
    EXPECT_FALSE(r.animator->IsTriggerSet(InputManager::HeavyPunchTrigger));
    EXPECT_FALSE(r.animator->IsTriggerSet(InputManager::KickTrigger));
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "held still");
    // The published value was zero before and stays zero, so there is no change to report although
    // the finger moved.
    EXPECT_FALSE(InputManager::IsMoveDirty());
    // The flag follows the finger's deflection and not the published stick, so it is true even
    // while movement is held back.
    EXPECT_TRUE(r.crowd->_isManualInputActive);
    EXPECT_EQ(r.crowd->GetPool()[0].moveDirection, Vec3(0.0f));

    // The attack ends with the stick still held: the next pass steers again.
    InputManager::CanMove = true;
    // The finger has not moved since. The deflection is worked out again from its position, so 0.8
    // appears at once and counts as a change from zero.
    Step();
    ExpectVec2(InputManager::MoveInput(), {0.8f, 0}, "after the attack");
    EXPECT_TRUE(InputManager::IsMoveDirty());
}

// The stick was published as 0.8, so the freeze has to publish a zero once, and slot 0 must go to
// Idle and not keep walking through the attack.
TEST_F(InputManagerTest, AnAttackStartingMidSteerStopsTheStickOnce) {
    Rig r = MakeRig();
    HoldStick({0, 80});
    InputManager::CanMove = false;
    Step();
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "frozen");
    EXPECT_TRUE(InputManager::IsMoveDirty());
    EXPECT_EQ(r.crowd->GetPool()[0].state, EntityState::Idle);
    Step();
    EXPECT_FALSE(InputManager::IsMoveDirty());
}

// --- Camera drag --------------------------------------------------------------------------

TEST_F(InputManagerTest, TheCameraFingerGivesItsMovementOnlyOnFramesItMoved) {
    // The camera value is the movement since the last frame, not the distance from the touch-down.
    // Going from 830 to 820 gives -10, although the finger is still 20 pixels right of where it
    // began.
    Rig r = MakeRig();
    Down(1, {800, 900});
    Step();
    ExpectVec2(InputManager::CameraDelta(), {0, 0}, "touch-down");
    EXPECT_FALSE(InputManager::IsCameraDirty());
    Move(1, {830, 880});
    Step();
    ExpectVec2(InputManager::CameraDelta(), {30, -20}, "moved");
    EXPECT_TRUE(InputManager::IsCameraDirty());
    Step();
    ExpectVec2(InputManager::CameraDelta(), {0, 0}, "stationary");
    EXPECT_FALSE(InputManager::IsCameraDirty());
    Move(1, {820, 880});
    Step();
    ExpectVec2(InputManager::CameraDelta(), {-10, 0}, "moved again");
    Up(1);
    Step();
    ExpectVec2(InputManager::CameraDelta(), {0, 0}, "lifted");
    EXPECT_EQ(InputManagerTestAccess::CameraFinger(*r.input), -1);
    ExpectVec2(InputManager::MoveInput(), {0, 0}, "the camera never steers");
}

// --- Double tap ---------------------------------------------------------------------------

struct TapCase {
    // Two taps by their distance in frames and pixels, and how often the weapon must be equipped.
    int gapFrames;  // between the two touch-downs, at 60 frames a second
    Vec2 first, second;
    int equips;
};

// Both limits are strict. 15 frames are 0.25 s and pass, 24 frames are 0.4 s and fail. 49 pixels
// pass, 50 fail, and the step (30, 40) also has length 50 and fails, so the straight distance
// counts and not each axis.
TEST_F(InputManagerTest, TwoTapsCloseInTimeAndPlaceEquipOnce) {
    const TapCase cases[] = {
        {15, {200, 600}, {240, 600}, 1},  // 0.25 s, 40 px
        {15, {200, 600}, {200, 560}, 1}, {15, {200, 600}, {249, 600}, 1},
        {15, {200, 600}, {250, 600}, 0},  // 50 px is not below 50
        {15, {200, 600}, {230, 640}, 0},  // 50 px diagonally
        {24, {200, 600}, {200, 600}, 0},  // 0.4 s is too slow
        {15, {520, 900}, {560, 900}, 1},  // either half counts, across the middle too
        {15, {900, 900}, {900, 910}, 1},  // camera fingers as well
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gapFrames << " from " << c.first.x << ","
                                        << c.first.y << " to " << c.second.x << "," << c.second.y);
        Restart();
        MakeRig();
        eng::test::LogCapture log;
        Step(60);  // well past the start of the game
        Down(1, c.first);
        Step();
        Up(1);
        // The touch-down frame has already used one step. With a gap of 15 this runs 14 more, so
        // the second finger comes down exactly 15 frames after the first.
        Step(c.gapFrames - 1);
        Down(2, c.second);
        Step();
        Up(2);
        // Runs on after the lift, so an equip that repeated on later frames would raise the count.
        Step(2);
        EXPECT_EQ(equip.calls, c.equips);
        EXPECT_EQ(log.Count(eng::LogLevel::Info, "Equip function called!"), c.equips);
    }
}

// A tap that completed a pair is used up. The tap at frame 20 comes only 5 frames after the pair
// but merely opens a new one, which the tap at frame 30 completes.
TEST_F(InputManagerTest, AThirdTapRightAfterADoubleTapStartsANewPair) {
    MakeRig();
    Step(60);
    const int downs[] = {0, 15, 20, 30};  // frames of four taps at one place
    const int equipsAfter[] = {0, 1, 1, 2};
    int frame = 0;
    for (int i = 0; i < 4; ++i) {
        // Each tap takes two steps, so frame stands at the last touch-down plus 2. The waits are
        // 0, 13, 3 and 8 steps, which places the touch-downs at 0, 15, 20 and 30.
        Step(downs[i] - frame);
        Down(i + 1, {300, 700});
        Step();
        Up(i + 1);
        Step();
        frame = downs[i] + 2;
        EXPECT_EQ(equip.calls, equipsAfter[i]) << "after tap " << i + 1;
    }
}

TEST_F(InputManagerTest, AFirstTapAtTheStartOfTheGameIsNotADoubleTap) {
    // Near the bottom-left corner in the first frames: no earlier tap may be assumed at (0, 0).
    MakeRig();
    // This point is about 14 pixels from (0, 0) and the game has just begun, so a last tap that
    // defaulted to zero in time and place would pass both limits.
    Down(1, {10, 10});
    Step();
    Up(1);
    Step();
    EXPECT_EQ(equip.calls, 0);
}

// The log line comes before the controller is needed, so it is still written once. The equip
// itself is skipped when the pointer is null.
TEST_F(InputManagerTest, ADoubleTapWithoutAnIkControllerOnlyLogs) {
    Rig r = MakeRig();
    r.input->ikController = nullptr;
    eng::test::LogCapture log;
    Step(60);
    Down(1, {300, 700});
    Step();
    Up(1);
    Step(5);
    Down(2, {300, 700});
    Step();
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "Equip function called!"), 1);
    EXPECT_EQ(equip.calls, 0);
}

// --- Attack triggers ----------------------------------------------------------------------

struct AttackCase {
    // An action number and the one trigger it must set.
    int32_t action;
    int32_t trigger;
};

// 0, 1 and 2 choose their own triggers. Numbers outside that range, such as 5 and -1, fall back to
// the punch and are not ignored.
TEST_F(InputManagerTest, OnPlayerAttackSetsExactlyOneTrigger) {
    const AttackCase cases[] = {
        {0, InputManager::PunchTrigger},  {1, InputManager::HeavyPunchTrigger},
        {2, InputManager::KickTrigger},   {5, InputManager::PunchTrigger},
        {-1, InputManager::PunchTrigger},
    };
    const int32_t all[] = {InputManager::PunchTrigger, InputManager::HeavyPunchTrigger,
                           InputManager::KickTrigger};
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action);
        Restart();
        Rig r = MakeRig();
        r.input->OnPlayerAttack(c.action);
        for (int32_t t : all) EXPECT_EQ(r.animator->IsTriggerSet(t), t == c.trigger);
    }
}

// Triggers are set by hash, so a constant that did not match its parameter's name would address a
// different parameter.
TEST_F(InputManagerTest, TheHashesAreTheAnimatorsHashesOfTheirNames) {
    EXPECT_EQ(InputManager::KickTrigger, eng::Animator::StringToHash("Kick"));
    EXPECT_EQ(InputManager::PunchTrigger, eng::Animator::StringToHash("Punch"));
    EXPECT_EQ(InputManager::HeavyPunchTrigger, eng::Animator::StringToHash("HeavyPunch"));
    EXPECT_EQ(InputManager::WalkBlendTreeHash, eng::Animator::StringToHash("MovementBlendTree"));
}

TEST_F(InputManagerTest, CancelAttackResetsTheThreeTriggersOutsideTheBlendTree) {
    // Without a controller the current state's hash is 0, which is not the blend tree's.
    Rig r = MakeRig();
    // A parameter that has nothing to do with attacks, set to show that the cancel does not clear
    // the animator as a whole.
    const int32_t other = eng::Animator::StringToHash("Dead");
    r.animator->SetBool(other, true);
    for (int action = 0; action < 3; ++action) r.input->OnPlayerAttack(action);
    r.input->CancelAttack();
    EXPECT_FALSE(r.animator->IsTriggerSet(InputManager::PunchTrigger));
    EXPECT_FALSE(r.animator->IsTriggerSet(InputManager::HeavyPunchTrigger));
    EXPECT_FALSE(r.animator->IsTriggerSet(InputManager::KickTrigger));
    EXPECT_TRUE(r.animator->GetBool(other));  // other parameters are left alone
}

// A player controller in miniature: the movement blend tree and one attack state.
std::shared_ptr<const eng::AnimatorController> MovementAndAttack() {
    // Static because the states below keep the clip's address and the returned controller outlives
    // this call.
    static const eng::AnimationClip clip{"still", 1.0f, true, {}, {}};
    auto c = std::make_shared<eng::AnimatorController>();
    using Type = eng::AnimatorParameterType;
    // The three trigger names must be those behind InputManager's hashes, or OnPlayerAttack would
    // find nothing to set here.
    c->parameters = {{"speed", Type::Float, 0},
                     {"Punch", Type::Trigger, 0},
                     {"HeavyPunch", Type::Trigger, 0},
                     {"Kick", Type::Trigger, 0}};
    eng::AnimatorStateDef movement;
    // The name matters: CancelAttack compares the current state's hash with WalkBlendTreeHash,
    // which is made from this very name.
    movement.name = "MovementBlendTree";
    movement.blendTree = {{&clip, 0.0f}, {&clip, 1.0f}};
    movement.blendParameter = "speed";
    eng::AnimatorStateDef attack;
    attack.name = "Attack";
    attack.clip = &clip;
    eng::AnimatorLayerDef layer;
    layer.name = "Base Layer";
    layer.states = {movement, attack};
    layer.defaultState = "MovementBlendTree";
    c->layers = {layer};
    return c;
}

// The same three triggers are cancelled twice, once in each state, so the playing state is the
// only thing that decides whether they are cleared.
TEST_F(InputManagerTest, CancelAttackKeepsTheTriggersWhileTheMovementBlendTreePlays) {
    Rig r = MakeRig();
    auto controller = MovementAndAttack();
    ASSERT_EQ(controller->Validate(), "");
    r.animator->SetController(controller);
    // The animator needs a frame to enter its default state. The assertion after it keeps the test
    // from passing for the wrong reason.
    Step();
    ASSERT_EQ(r.animator->GetCurrentAnimatorStateInfo(0).shortNameHash,
              InputManager::WalkBlendTreeHash);
    const int32_t all[] = {InputManager::PunchTrigger, InputManager::HeavyPunchTrigger,
                           InputManager::KickTrigger};
    // No transition is defined in this controller, so nothing uses up the triggers and they stay
    // set until they are cancelled.
    for (int action = 0; action < 3; ++action) r.input->OnPlayerAttack(action);
    r.input->CancelAttack();
    for (int32_t t : all) EXPECT_TRUE(r.animator->IsTriggerSet(t)) << "in the blend tree";

    r.animator->Play("Attack");
    Step();
    ASSERT_EQ(r.animator->GetCurrentAnimatorStateInfo(0).shortNameHash,
              eng::Animator::StringToHash("Attack"));
    r.input->CancelAttack();
    for (int32_t t : all) EXPECT_FALSE(r.animator->IsTriggerSet(t)) << "in the attack state";
    EXPECT_EQ(r.animator->GetCurrentAnimatorStateInfo(0).shortNameHash,
              eng::Animator::StringToHash("Attack"))
        << "the playing state is left alone";
}

// The animator is needed three times here: by the attack, by the direct cancel and by the cancel
// inside the pass. All three are skipped, and together they give one error line and not one per
// call.
TEST_F(InputManagerTest, WithoutAnAnimatorAttacksAreSkippedAndReportedOnce) {
    Rig r = MakeRig();
    r.input->playerAnimator = nullptr;
    eng::test::LogCapture log;
    r.input->OnPlayerAttack(1);
    r.input->CancelAttack();
    InputManager::CanMove = false;
    HoldStick({80, 0});  // the pass cancels too
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "InputManager: playerAnimator missing!"), 1);
}

// No finger is down and CanMove is not changed, so the touch pass has no cause to cancel. The
// trigger can only be cleared by the crowd, which sees slot 0 attacking with a direction set.
TEST_F(InputManagerTest, TheCrowdCancelsAnAttackThroughItsLink) {
    Rig r = MakeRig();
    EXPECT_EQ(InputManager::Instance(), r.input);
    r.input->OnPlayerAttack(2);
    r.crowd->SetState(0, EntityState::Attack);
    r.crowd->GetPool()[0].moveDirection = Vec3(0, 0, 1);  // steering during the attack state
    Step();
    EXPECT_FALSE(r.animator->IsTriggerSet(InputManager::KickTrigger));
}

// --- Lifecycle and collaborators ----------------------------------------------------------

TEST_F(InputManagerTest, TheLastCreatedOwnsTheInstanceAndTheCrowdLinkWhileItLives) {
    Rig r = MakeRig();
    EXPECT_EQ(InputManager::Instance(), r.input);
    auto* second = eng::CreateGameObject("Second")->AddComponent<InputManager>();
    EXPECT_EQ(InputManager::Instance(), second);

    // The step after Destroy lets the removal take place before the instance is checked.
    eng::Destroy(r.input->gameObject());  // the older one leaves: the newer keeps both
    Step();
    EXPECT_EQ(InputManager::Instance(), second);

    eng::Destroy(second->gameObject());
    Step();
    EXPECT_EQ(InputManager::Instance(), nullptr);
}

// The controls follow the component's enabled state, as they do for the keyboard handler.
TEST_F(InputManagerTest, ItsControlsAreEnabledWhileItIs) {
    Rig r = MakeRig();
    PlayerInput* controls = InputManagerTestAccess::Controls(*r.input);
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->enabled());
    r.input->SetEnabled(false);
    EXPECT_FALSE(controls->enabled());
    r.input->SetEnabled(true);
    EXPECT_TRUE(controls->enabled());
}

TEST_F(InputManagerTest, WithoutACrowdItReportsOnceStillPublishesAndWritesNoFlag) {
    // Capturing begins before the rig is built, so the error is counted wherever in the start it
    // is reported.
    eng::test::LogCapture log;
    MakeRig(/*withCrowd=*/false);
    Step(3);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "InputHandler: EntityManager not found!"), 1);

    // A crowd owner appearing later is not picked up: the reference is taken at start.
    EntityManager* late = MakeEntityManager();
    // The stick works without a crowd, as the published value does not depend on it. The late
    // crowd stays untouched because its owner was not there when the reference was taken.
    HoldStick({80, 0});
    ExpectVec2(InputManager::MoveInput(), {0.8f, 0}, "published");
    EXPECT_FALSE(late->_isManualInputActive);
    EXPECT_EQ(late->GetPool()[0].moveDirection, Vec3(0.0f));  // nor by the joystick
}

// The crowd's owner can go before the input does, so the pass must notice that and only publish
// the stick.
TEST_F(InputManagerTest, ACrowdOwnerDestroyedMidLevelIsNotWrittenThrough) {
    Rig r = MakeRig();
    Step();
    eng::Destroy(r.crowd->gameObject());
    Step();
    // Confirms that the crowd is really gone before the stick is moved; with a living one the test
    // would show nothing.
    ASSERT_EQ(EntityManager::Instance(), nullptr);
    HoldStick({80, 0});  // would write the freed crowd owner (the sanitizer build catches it)
    ExpectVec2(InputManager::MoveInput(), {0.8f, 0}, "published");
}

}  // namespace
}  // namespace game

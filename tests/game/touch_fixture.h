// touch_fixture.h — a player-input rig for tests of the touch pass, the joystick and the keys.
//
//   InputManagerTestAccess  resets InputManager's statics and reads its private state.
//   EquipSpy                counts double-tap equips.
//   TouchTest               GameTest on a 1080 x 1920 screen with the statics reset before and
//                           after each test. MakeRig() builds an input manager, a joystick (base,
//                           knob, camera) and a controller-less player animator, optionally after
//                           a crowd owner. Down, Move, Up and PressKey schedule an event for the
//                           next frame; Step() runs frames; Restart() starts a table case afresh.
#pragma once

#include "engine/animation/animator.h"     // Required for: Animator
#include "engine/input/input.h"            // Required for: Key
#include "engine/platform/platform.h"      // Required for: Screen
#include "engine/scene/game_object.h"      // Required for: GameObject, CreateGameObject
#include "game/crowd/entity_manager.h"     // Required for: EntityManager
#include "game/player/dynamic_joystick.h"  // Required for: DynamicJoystick
#include "game/player/input_manager.h"     // Required for: EquipToggleLink, InputManager
#include "game_fixture.h"                  // Required for: GameTest

namespace game {

class InputManagerTestAccess {
public:
    static void ResetStatics() {
        InputManager::CanMove = true;
        InputManager::moveInput_ = eng::Vec2(0.0f);
        InputManager::cameraDelta_ = eng::Vec2(0.0f);
        InputManager::isMoveDirty_ = false;
        InputManager::isCameraDirty_ = false;
    }
    static int32_t JoystickFinger(const InputManager& im) { return im._joystickFingerId; }
    static int32_t CameraFinger(const InputManager& im) { return im._cameraFingerId; }
    static PlayerInput* Controls(const InputManager& im) { return im._controls.get(); }
    // One touch pass on whatever eng::Input lists now (for events the script cannot make).
    static void Pass(InputManager& im) { im.Update(); }
};

struct EquipSpy : EquipToggleLink {
    int calls = 0;
    void ToggleEquip() override { ++calls; }
};

class TouchTest : public GameTest {
protected:
    using Kind = eng::ScriptedInput::Kind;

    struct Rig {
        EntityManager* crowd = nullptr;  // made first, so it updates before the input
        InputManager* input = nullptr;
        DynamicJoystick* joystick = nullptr;
        eng::GameObject* base = nullptr;   // the joystick's background
        eng::Transform* knob = nullptr;    // the joystick's stick
        eng::Transform* camera = nullptr;  // the joystick's forward
        eng::Animator* animator = nullptr;
    };

    void SetUp() override {
        GameTest::SetUp();
        eng::Screen::SetSize(1080, 1920);
        InputManagerTestAccess::ResetStatics();
    }
    void TearDown() override {
        GameTest::TearDown();
        InputManagerTestAccess::ResetStatics();
    }

    // A fresh engine inside one test, for tables of cases that each need their own scene.
    void Restart() {
        TearDown();
        SetUp();
        equip.calls = 0;
    }

    Rig MakeRig(bool withCrowd = true) {
        Rig r;
        if (withCrowd) r.crowd = MakeEntityManager();
        r.input = eng::CreateGameObject("InputManager")->AddComponent<InputManager>();
        eng::GameObject* pad = eng::CreateGameObject("Joystick");
        r.joystick = pad->AddComponent<DynamicJoystick>();
        r.base = eng::CreateGameObject("Background", &pad->transform());
        r.knob = &eng::CreateGameObject("Stick", &r.base->transform())->transform();
        r.camera = &eng::CreateGameObject("Camera")->transform();
        r.animator = eng::CreateGameObject("Player")->AddComponent<eng::Animator>();
        r.joystick->background = r.base;
        r.joystick->stick = r.knob;
        r.joystick->_ct = r.camera;
        r.input->_joystick = r.joystick;
        r.input->playerAnimator = r.animator;
        r.input->ikController = &equip;
        return r;
    }

    void Down(int finger, eng::Vec2 pos) {
        platform.Schedule({platform.framesRun(), Kind::FingerDown, finger, pos});
    }
    void Move(int finger, eng::Vec2 pos) {
        platform.Schedule({platform.framesRun(), Kind::FingerMove, finger, pos});
    }
    void Up(int finger) { platform.Schedule({platform.framesRun(), Kind::FingerUp, finger}); }
    void PressKey(eng::Key key, bool down) {
        platform.Schedule({platform.framesRun(), down ? Kind::KeyDown : Kind::KeyUp, 0, {}, key});
    }
    void Step(int frames = 1) { RunFrames(frames); }

    // A joystick finger held `offset` pixels from where it went down, after the move frame.
    void HoldStick(eng::Vec2 offset, int finger = 1, eng::Vec2 at = {200, 600}) {
        Down(finger, at);
        Step();
        Move(finger, at + offset);
        Step();
    }

    EquipSpy equip;
};

}  // namespace game

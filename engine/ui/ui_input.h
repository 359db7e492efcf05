// ui_input.h — touches routed to the UI, and the touches the UI takes from the game.
//
// Once a frame, after input events and before FixedUpdate and Update, every touch (eng::Input)
// is hit-tested against the UI: the targets are the objects with an enabled Button or an
// enabled pointer handler (pointer_events.h), the topmost in drawing order winning; texts and
// images without one let touches through. For each finger:
//   began on a target     the touch is marked overUI (eng::Touch::overUI) until it ends, so
//                         the game's joystick and camera leave it alone; the target gets
//                         enter, then down
//   moves                 enter and exit as it passes over targets (fingers the UI did not
//                         take too)
//   ends                  up on the target it went down on; a release over that same target
//                         clicks its Buttons; then exit
//   canceled or vanished  up and exit, no click
// On desktop the backend may report the mouse position while no button is down
// (SetMouseHover), giving enter and exit to the mouse as pointer MOUSE_POINTER_ID.
// Events go through EventSystem. Targets held between frames are checked against this frame's
// walk of the canvases before any event is sent to them; an object that went away or became
// inactive gets no more events. Fixed state, no allocation.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec2

namespace eng {

class GameObject;

class UIInput {
public:
    static constexpr int MOUSE_POINTER_ID = 0;  // PointerEventData id of the hovering mouse

    // Registers the UI input loop system (the first canvas calls it).
    static void EnsureRegistered();
    // The loop system: Process().
    static void ProcessFrame(float dt);
    // Routes this frame's touches and the mouse hover; see the header comment.
    static void Process();

    // The topmost target under a screen point, or null.
    static GameObject* HitTest(Vec2 screenPos);
    // Whether a finger that went down on `obj` is still down and over it (pressed look).
    static bool IsPressed(const GameObject* obj);

    // Desktop backends: where the mouse hovers while no button is down; ClearMouseHover when
    // it leaves the window or becomes a finger.
    static void SetMouseHover(Vec2 screenPos);
    static void ClearMouseHover();

    // Forgets every finger and the hover without sending events (tests, shutdown).
    static void Reset();
};

}  // namespace eng

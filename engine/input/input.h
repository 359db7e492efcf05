// input.h — touches and keys as the game reads them.
//
// Up to MAX_TOUCHES fingers, each with its id, screen position in pixels (origin bottom left),
// movement since the last frame and a phase; a keyboard as key states. Backends (a window, the
// page, the headless script) feed raw events between BeginFrame and EndEvents; the game reads
// the result for the rest of the frame. The UI input pass marks the touches that began on a UI
// widget before the game's Update runs, so the game's own touch handling can leave them alone.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"  // Required for: Vec2

namespace eng {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;              // stable while the finger is down
    Vec2 position{0.0f};            // pixels, origin bottom left
    Vec2 deltaPosition{0.0f};       // movement since the last frame; zero when it began
    TouchPhase phase = TouchPhase::Began;
    bool overUI = false;            // began on a UI widget: the UI owns it until it ends
};

enum class Key : uint8_t {
    W, A, S, D, Up, Down, Left, Right, Space, Enter, Escape, Q, E, F, R, Tab,
    Num1, Num2, Num3, F11, F12, Count
};

// One tracked finger, as the backend reported it (internal to Input).
struct InputFinger {
    int id = -1;              // -1 = free
    Vec2 pos{0.0f};           // latest position
    Vec2 prevPos{0.0f};       // position at the last EndEvents
    bool justDown = false;    // went down this frame
    bool up = false;          // lifted this frame; freed next frame
    bool canceled = false;    // lifted by the system, not the player
    bool liftPending = false; // lifted in the frame it went down: ends next frame
    bool overUI = false;      // began on a UI widget (MarkOverUI), until freed
};

class Input {
public:
    static constexpr int MAX_TOUCHES = 10;

    static int touchCount() { return touchCount_; }
    static const Touch& GetTouch(int i) { return touches_[i]; }
    static bool GetKey(Key k) { return keyDown_[static_cast<int>(k)]; }
    static bool GetKeyDown(Key k) { return keyPressed_[static_cast<int>(k)]; }

    // Backend side, once per frame: BeginFrame, raw events, EndEvents.
    static void BeginFrame();
    static void FingerDown(int fingerId, Vec2 pos);
    static void FingerMove(int fingerId, Vec2 pos);
    static void FingerUp(int fingerId, bool canceled = false);
    static void SetKey(Key k, bool down);
    static void EndEvents();
    static void Reset();

    // UI side, after EndEvents: the finger began on a UI widget. Its Touch reads overUI from
    // now until the finger is lifted. Unknown ids are ignored.
    static void MarkOverUI(int fingerId);

private:
    static InputFinger* FindFinger(int id);

    static inline InputFinger fingers_[MAX_TOUCHES];
    static inline Touch touches_[MAX_TOUCHES];
    static inline int touchCount_ = 0;
    static inline bool keyDown_[static_cast<int>(Key::Count)] = {};
    static inline bool keyPressed_[static_cast<int>(Key::Count)] = {};
};

}  // namespace eng

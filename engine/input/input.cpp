/*
 * Turns raw finger and key reports into the state the game reads for one frame. BeginFrame ages
 * the finger slots and drops old key presses, the report methods then change the slots, and
 * EndEvents rebuilds the touch list from them. MarkOverUI has to come after EndEvents, because it
 * also edits the finished list.
 */
#include "engine/input/input.h"

#include "engine/input/gamepad.h"  // Required for: Gamepad

namespace eng {

InputFinger* Input::FindFinger(int id) {
    for (InputFinger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void Input::BeginFrame() {
    Gamepad::BeginFrame();
    for (InputFinger& f : fingers_) {
        // A quick tap reads Began in frame one and Ended in frame two, and its slot is free in
        // frame three.
        if (f.up) {
            f = InputFinger{};
            continue;
        }
        f.justDown = false;
        if (f.liftPending) {
            f.up = true;
            f.liftPending = false;
        }
    }
    for (bool& k : keyPressed_) k = false;
}

void Input::FingerDown(int fingerId, Vec2 pos) {
    if (FindFinger(fingerId)) return;
    // Free slots carry the id -1, so searching for -1 finds one.
    InputFinger* f = FindFinger(-1);
    if (!f) return;  // more fingers than we track
    *f = InputFinger{fingerId, pos, pos, true, false, false, false, false};
}

void Input::FingerMove(int fingerId, Vec2 pos) {
    if (InputFinger* f = FindFinger(fingerId); f && !f->up && !f->liftPending) f->pos = pos;
}

void Input::FingerUp(int fingerId, bool canceled) {
    InputFinger* f = FindFinger(fingerId);
    if (!f || f->up || f->liftPending) return;
    // A tap shorter than a frame still reports Began first, then ends the frame after.
    if (f->justDown)
        f->liftPending = true;
    else
        f->up = true;
    f->canceled = canceled;
}

void Input::SetKey(Key k, bool down) {
    const int i = static_cast<int>(k);
    if (down && !keyDown_[i]) keyPressed_[i] = true;
    keyDown_[i] = down;
}

void Input::EndEvents() {
    touchCount_ = 0;
    for (InputFinger& f : fingers_) {
        if (f.id < 0) continue;
        Touch& t = touches_[touchCount_++];
        t.fingerId = f.id;
        t.position = f.pos;
        t.deltaPosition = f.justDown ? Vec2(0.0f) : f.pos - f.prevPos;
        if (f.up)
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else if (f.justDown)
            t.phase = TouchPhase::Began;
        else
            t.phase = t.deltaPosition != Vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        t.overUI = f.overUI;
        // Moved up only after the delta is taken, so the next delta starts from here.
        f.prevPos = f.pos;
    }
}

void Input::MarkOverUI(int fingerId) {
    if (fingerId < 0) return;  // -1 marks free slots
    InputFinger* f = FindFinger(fingerId);
    if (!f) return;
    // The slot's flag carries into later frames; the loop below fixes the list already built for
    // this one.
    f->overUI = true;
    for (int i = 0; i < touchCount_; ++i)
        if (touches_[i].fingerId == fingerId) touches_[i].overUI = true;
}

void Input::Reset() {
    Gamepad::Reset();
    for (InputFinger& f : fingers_) f = InputFinger{};
    touchCount_ = 0;
    for (bool& k : keyDown_) k = false;
    for (bool& k : keyPressed_) k = false;
}

}  // namespace eng

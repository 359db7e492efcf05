// pointer_events.h — pointer enter, exit, down and up on UI objects.
//
// A component receives an event by implementing the matching handler interface. EventSystem
// delivers events to every handler on an object: the screen backends call it after hit-testing
// a finger or the mouse, tests and the autoplay driver call it directly with the object.
// A handler may add, disable or Destroy components; it must not free objects at once (an
// immediate scene load) while the event is being delivered.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec2

namespace eng {

class GameObject;

struct PointerEventData {
    int pointerId = 0;     // finger id, or 0 for the mouse
    Vec2 position{0.0f};   // screen pixels
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class EventSystem {
public:
    // Each delivers the event to the handlers of the enabled components of an active object;
    // returns how many handled it.
    static int PointerEnter(GameObject* target, const PointerEventData& e = {});
    static int PointerExit(GameObject* target, const PointerEventData& e = {});
    static int PointerDown(GameObject* target, const PointerEventData& e = {});
    static int PointerUp(GameObject* target, const PointerEventData& e = {});
    // A tap: down, up, then the click of a Button on the object.
    static void Tap(GameObject* target, const PointerEventData& e = {});
};

}  // namespace eng

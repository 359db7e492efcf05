// ui_kinds.h — what a component is to the UI's per-frame passes, worked out once from its type.
//
// The UI renderer and the UI input walk every object under the canvases each frame and ask of
// each component whether it is a rect transform, an image, a text, a button, a text alignment or
// a pointer handler. Asked by dynamic_cast, that was most of the game's own frame; the answer
// never changes for a component, so it is worked out on the first ask and kept in the component
// (Component::lookupKinds), and later frames test a bit.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"    // Required for: Component
#include "engine/scene/game_object.h"  // Required for: GameObject

namespace eng {

enum UIKind : uint16_t {
    UI_KINDS_KNOWN = 1u << 0,      // the bits below have been worked out
    UI_RECT_TRANSFORM = 1u << 1,   // a RectTransform
    UI_IMAGE = 1u << 2,            // an Image
    UI_TEXT = 1u << 3,             // a Text
    UI_BUTTON = 1u << 4,           // a Button
    UI_TEXT_ALIGNMENT = 1u << 5,   // a TextAlignment
    UI_POINTER_HANDLER = 1u << 6,  // implements any of the four pointer handler interfaces
};

// The UIKind bits of `c` (UI_KINDS_KNOWN always among them).
uint16_t UIKindsOf(const Component& c);

// The first component of `obj` of `kind` whose destruction is not pending (as GetComponent),
// as T, the class of that kind; null when there is none.
template <typename T>
T* FindUIPart(const GameObject& obj, uint16_t kind) {
    for (const auto& c : obj.components())
        if ((UIKindsOf(*c) & kind) && !c->isDestroyPending()) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace eng

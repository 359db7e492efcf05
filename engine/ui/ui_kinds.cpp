// ui_kinds.cpp — working out a component's UI kinds, once.
#include "engine/ui/ui_kinds.h"

#include "engine/ui/pointer_events.h"  // Required for: IPointerEnterHandler, IPointerExitHandler
#include "engine/ui/rect_transform.h"  // Required for: RectTransform
#include "engine/ui/ui_renderer.h"     // Required for: TextAlignment
#include "engine/ui/widgets.h"         // Required for: Text, Image, Button

namespace eng {

namespace {

uint16_t WorkOutKinds(const Component& c) {
    Component* p = const_cast<Component*>(&c);  // the casts only read the type
    // Set even when no cast below matches, so a component of no UI kind is not worked out again.
    uint16_t k = UI_KINDS_KNOWN;
    // Subclasses match too, and bits add up: a Button that implements a handler gets 1 + 16 + 64 =
    // 81.
    if (dynamic_cast<RectTransform*>(p)) k |= UI_RECT_TRANSFORM;
    if (dynamic_cast<Image*>(p)) k |= UI_IMAGE;
    if (dynamic_cast<Text*>(p)) k |= UI_TEXT;
    if (dynamic_cast<Button*>(p)) k |= UI_BUTTON;
    if (dynamic_cast<TextAlignment*>(p)) k |= UI_TEXT_ALIGNMENT;
    if (dynamic_cast<IPointerEnterHandler*>(p) || dynamic_cast<IPointerExitHandler*>(p) ||
        dynamic_cast<IPointerDownHandler*>(p) || dynamic_cast<IPointerUpHandler*>(p))
        k |= UI_POINTER_HANDLER;
    return k;
}

}  // namespace

// Ask only once `c` is fully constructed: from a base constructor the casts would see just the
// base type, and that answer would be kept.
uint16_t UIKindsOf(const Component& c) {
    uint16_t k = c.lookupKinds();
    if (!(k & UI_KINDS_KNOWN)) {
        k = WorkOutKinds(c);
        c.setLookupKinds(k);
    }
    return k;
}

}  // namespace eng

// canvas.h — the screen-space canvas the UI is laid out on, and walking what it shows.
//
// A Canvas on an object makes that object's hierarchy a screen-space overlay covering the whole
// screen (eng::Screen). Its layout is written for a reference resolution; like a canvas scaler
// matching width or height, the scale factor (screen pixels per canvas unit) is
// 2^lerp(log2(screenW / refW), log2(screenH / refH), match), so one HUD written for 1080×1920
// fits phones held either way and desktop windows. Children place themselves with
// RectTransforms. A canvas inside another canvas is laid out and drawn as part of the outer one.
//
// Enabled canvases are kept in a fixed registry; VisitUI walks the active objects of each root
// canvas in drawing order (canvases by sortingOrder, then the order they were enabled; inside
// one, parents before children, children in hierarchy order) with each object's screen rect:
// the UI pass draws in this order, and the UI input pass hit-tests in it (the last hit is the
// topmost). Enabling the first canvas registers the UI input and UI loop systems.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"         // Required for: Vec2
#include "engine/scene/game_object.h"  // Required for: GameObject
#include "engine/ui/rect_transform.h"  // Required for: Rect, RectTransform, ResolveRect
#include "engine/ui/ui_kinds.h"        // Required for: FindUIPart

namespace eng {

class Canvas : public Component {
public:
    static constexpr int MAX_CANVASES = 16;  // enabled at once; more are not drawn (one error)

    Vec2 referenceResolution{1080.0f, 1920.0f};  // the resolution the layout is written for
    float matchWidthOrHeight = 0.5f;             // 0: follow the width, 1: the height
    int sortingOrder = 0;                        // higher draws later, on top

    ~Canvas() override;

    // Screen pixels per canvas unit for the current screen.
    float scaleFactor() const;
    // The whole screen, in pixels.
    Rect screenRect() const;
    // Screen pixels per canvas unit for a screen and a reference resolution; 1 when either has
    // no area. `match` is clamped to 0..1.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);

    // The enabled canvases not inside another canvas's hierarchy, in drawing order; writes at
    // most `max` and returns how many.
    static int Roots(const Canvas** out, int max);
    // Counts every enable; a canvas's serial is the count at its last enable, so a pointer
    // held across frames can be told from a new canvas at the same address.
    uint64_t serial() const { return serial_; }
    // Canvases freed so far: a change while UI events run means objects may have been freed at
    // once (an immediate scene load), so pointers held since are not to be followed.
    static uint64_t freedCount();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Unregister();

    uint64_t serial_ = 0;  // the enable count when it was last enabled; 0: never
};

// Where a UI object lies on screen: its rect in screen pixels, resolved from its topmost
// Canvas down. False (and `out` untouched) when the object is under no canvas.
bool GetScreenRect(const GameObject& obj, Rect& out);

// What VisitUI hands over with each object.
struct UIVisitContext {
    const Canvas* canvas = nullptr;  // the root canvas
    float scale = 1;                 // its scale factor
};

namespace ui_detail {
// Visits `obj` (already known active, with its rect), then its active children.
template <typename F>
void VisitTree(GameObject& obj, const Rect& rect, const UIVisitContext& ctx, F& f) {
    f(obj, rect, ctx);
    const auto& children = obj.transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& child = *children[i]->gameObject();
        if (!child.activeSelf() || child.isDestroyPending()) continue;
        VisitTree(child,
                  ResolveRect(FindUIPart<RectTransform>(child, UI_RECT_TRANSFORM), rect, ctx.scale),
                  ctx, f);
    }
}
}  // namespace ui_detail

// Calls f(GameObject&, const Rect& screenRect, const UIVisitContext&) for every active object
// of every root canvas, in drawing order. The visitor must not add, remove or re-parent objects.
template <typename F>
void VisitUI(F&& f) {
    const Canvas* roots[Canvas::MAX_CANVASES];
    const int n = Canvas::Roots(roots, Canvas::MAX_CANVASES);
    for (int i = 0; i < n; ++i) {
        UIVisitContext ctx;
        ctx.canvas = roots[i];
        ctx.scale = roots[i]->scaleFactor();
        ui_detail::VisitTree(*roots[i]->gameObject(), roots[i]->screenRect(), ctx, f);
    }
}

}  // namespace eng

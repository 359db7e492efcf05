// rect_transform.h — where a UI object sits inside its parent's rectangle.
//
// A RectTransform places its object's rectangle relative to the parent's, as anchors, a pivot,
// an anchored position and a size delta (Unity's semantics): the anchors are points of the
// parent's rect given as shares of its size (anchorMin == anchorMax: a fixed-size rect hung at
// one point; apart: the rect stretches with the parent); the pivot is the point of this rect,
// as shares of its size, that sits at the anchored position measured from the anchors' pivot-
// weighted reference point; sizeDelta is how much bigger than the anchors' span the rect is.
// Positions and sizes are in canvas units (reference-resolution pixels); the canvas's scale
// factor turns them into screen pixels. An object without a RectTransform has its parent's
// rect. The Transform's own position, rotation and scale play no part in UI layout.
#pragma once

#include "engine/core/mathf.h"       // Required for: Vec2
#include "engine/scene/component.h"  // Required for: Component

namespace eng {

// An axis-aligned rectangle in screen pixels, origin bottom left.
struct Rect {
    Vec2 min{0.0f};  // bottom left corner
    Vec2 max{0.0f};  // top right corner

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return 0.5f * (min + max); }
    // Bottom and left edges inside, top and right edges outside, so neighbours never share
    // a pixel; an empty or inverted rect contains nothing.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};         // parent-rect share of the bottom left anchor
    Vec2 anchorMax{0.5f};         // parent-rect share of the top right anchor
    Vec2 pivot{0.5f};             // own-rect share of the point that is positioned
    Vec2 anchoredPosition{0.0f};  // canvas units from the anchors' reference point to the pivot
    Vec2 sizeDelta{100.0f};       // canvas units added to the anchors' span

    // Both anchors at one point of the parent (0..1 each way), e.g. (1, 1) for the top right.
    void SetAnchor(Vec2 point) { anchorMin = anchorMax = point; }
    // Anchored at the parent's corners and sized by the parent: the parent's rect less
    // `inset` canvas units on every side.
    void Stretch(float inset = 0);
};

// The rect a RectTransform gets inside `parent` (screen pixels) at `scale` screen pixels per
// canvas unit. A null RectTransform gets the parent rect itself.
Rect ResolveRect(const RectTransform* rt, const Rect& parent, float scale);

}  // namespace eng

// rect_transform.cpp — resolving anchors, pivot, position and size against the parent's rect.
#include "engine/ui/rect_transform.h"

namespace eng {

void RectTransform::Stretch(float inset) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    anchoredPosition = Vec2(0.0f);
    // The anchors already span the whole parent, so the delta removes both margins: inset 10 gives
    // -20 per axis.
    sizeDelta = Vec2(-2.0f * inset);
}

Rect ResolveRect(const RectTransform* rt, const Rect& parent, float scale) {
    if (!rt) return parent;
    const Vec2 psize = parent.size();
    const Vec2 lo = parent.min + psize * rt->anchorMin;
    const Vec2 hi = parent.min + psize * rt->anchorMax;
    const Vec2 size = hi - lo + rt->sizeDelta * scale;
    // Parent axis 0..200, anchors and pivot 0.5, position 10, delta 50, scale 2: size 100, pivot
    // at 120, rect 70..170.
    const Vec2 pivotAt = lo + (hi - lo) * rt->pivot + rt->anchoredPosition * scale;
    Rect r;
    r.min = pivotAt - size * rt->pivot;
    r.max = r.min + size;
    return r;
}

}  // namespace eng

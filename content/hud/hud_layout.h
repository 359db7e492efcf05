// hud_layout.h — placing a HUD's widgets on screen.
//
// A HUD is built as objects under one root; its layout is a table of placements by object
// path ("MenuPanel/FogButton/Label"): anchors, pivot, position and size in reference pixels of
// a 1080×1920 portrait canvas (anchored to the screen's edges and corners, so landscape and
// desktop windows keep every widget in reach), plus an image colour and a font size. Applying
// a table gives each object its RectTransform and the root its Canvas.
#pragma once

#include <span>

#include "engine/core/color.h"  // Required for: Color
#include "engine/core/mathf.h"  // Required for: Vec2

namespace eng {
class GameObject;
}

namespace content {

// A placement's image colour, or none. `{}` is none: the object's image is left alone and none
// is added (a plain eng::Color{} would be opaque white and cover the object with it).
struct HudImageColor {
    constexpr HudImageColor() = default;
    constexpr HudImageColor(eng::Color c) : set(true), color(c) {}  // tables name colours
    constexpr HudImageColor(float r, float g, float b, float a) : set(true), color{r, g, b, a} {}

    bool set = false;
    eng::Color color{0, 0, 0, 0};
};

struct HudPlacement {
    const char* path;     // from the root, '/' between names
    eng::Vec2 anchorMin;  // parent-rect shares
    eng::Vec2 anchorMax;
    eng::Vec2 pivot;
    eng::Vec2 position;        // reference pixels from the anchors to the pivot
    eng::Vec2 size;            // reference pixels (added to the anchors' span)
    HudImageColor imageColor;  // none: leave the image (and add none)
    float fontSize = 0;        // 0: leave the text
    bool centred = false;      // the text sits in the middle of its rect
};

// A placement anchored at one point of the parent.
constexpr HudPlacement At(const char* path, eng::Vec2 anchor, eng::Vec2 pivot, eng::Vec2 pos,
                          eng::Vec2 size, HudImageColor image = {}, float font = 0,
                          bool centred = false) {
    return {path, anchor, anchor, pivot, pos, size, image, font, centred};
}
// A placement filling the parent, inset by `inset` reference pixels.
constexpr HudPlacement Fill(const char* path, float inset = 0, HudImageColor image = {},
                            float font = 0, bool centred = false) {
    return {path,  eng::Vec2(0), eng::Vec2(1), eng::Vec2(0.5f), eng::Vec2(0), eng::Vec2(-2 * inset),
            image, font,         centred};
}

// Makes `root` a screen canvas and places every listed object; a path that names no object is
// reported once. Returns how many placements found their object.
int ApplyHudLayout(eng::GameObject* root, std::span<const HudPlacement> layout);

}  // namespace content

// sprite.h — a picture a UI image shows.
//
// Sprites are made by content (generated icons, button pictures) and live for the whole run;
// widgets refer to them by pointer and never own them. A sprite may name the CPU texture its
// picture lives in and the part of it that is the picture; the UI pass draws that part, and a
// sprite without a texture draws as a plain rectangle of the image's colour. A sprite with a
// border is sliced: its corners keep their size (border pixels × the canvas scale), its edges
// stretch one way and its middle both, so one small rounded panel fits any rect.
#pragma once

#include <string>

#include "engine/core/mathf.h"  // Required for: Vec2, Vec4

namespace eng {

struct UITexture;

struct Sprite {
    std::string name;  // for tools, logs and tests
    int width = 0;     // pixels of its picture
    int height = 0;
    const UITexture* texture = nullptr;  // not owned; none: drawn as plain colour
    Vec2 uvMin{0.0f};                    // the picture inside the texture, 0..1, origin bottom left
    Vec2 uvMax{1.0f};
    Vec4 border{0.0f};  // sliced: picture pixels kept at the left, bottom, right, top; 0 none
};

}  // namespace eng

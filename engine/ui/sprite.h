// sprite.h — a picture a UI image shows.
//
// Sprites are made by content (generated icons, button pictures) and live for the whole run;
// widgets refer to them by pointer and never own them. A sprite may name the CPU texture its
// picture lives in and the part of it that is the picture; the UI pass draws that part, and a
// sprite without a texture draws as a plain rectangle of the image's colour.
// Depends on core/mathf.
#pragma once

#include <string>

#include "engine/core/mathf.h"

namespace eng {

struct UITexture;

struct Sprite {
    std::string name;  // for tools, logs and tests
    int width = 0;     // pixels of its picture
    int height = 0;
    const UITexture* texture = nullptr;  // not owned; none: drawn as plain colour
    Vec2 uvMin{0.0f};                    // the picture inside the texture, 0..1, origin bottom left
    Vec2 uvMax{1.0f};
};

}  // namespace eng

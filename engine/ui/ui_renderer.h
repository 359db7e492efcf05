// ui_renderer.h — the UI pass: the widget model of every canvas into the UI draw batch.
//
// Once a frame, after LateUpdate and before the render phase (the GL backend draws the batch
// on top of the frame), the pass empties UIDrawBatch and walks each root canvas in drawing
// order (see canvas.h). On every active object it draws, in component order:
//   Image  its rect in its colour, or the part of its sprite's texture the sprite names,
//          tinted; fill amount cuts it from the left (Horizontal), the bottom (Vertical) or
//          sweeps clockwise from the top (Radial360, as axis-aligned bands); a sliced sprite
//          (a border) is drawn as nine parts with unstretched corners, cut by a horizontal or
//          vertical fill (a radial fill draws it unsliced); the Image of a Button that a finger
//          holds down, and the images of its children that are no buttons themselves (the
//          pictures on it), are drawn darker (PRESSED_TINT).
//   Text   laid out in its rect from its markup: the font size (reference pixels) times the
//          canvas scale, <b> runs in the bold face, colour runs, <pos=N%> starting what
//          follows at N % of the rect's width, line breaks, words wrapped at the rect's width
//          (a word wider than the line breaks between characters), aligned as the object's
//          TextAlignment says (upper left without one). Tags the markup does not know are text.
// Inactive objects (and their children) and disabled components draw nothing, nor does
// anything fully transparent. Text quads sample the font atlas, which the first canvas builds.
// The pass uses fixed scratch and allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/color.h"
#include "engine/scene/component.h"  // Required for: Component
#include "engine/ui/markup.h"
#include "engine/ui/rect_transform.h"  // Required for: Rect

namespace eng {

class Image;
class Text;

enum class TextAnchor : uint8_t { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter };

// How a Text on the same object sits in its rect.
class TextAlignment : public Component {
public:
    TextAlignment() = default;
    explicit TextAlignment(TextAnchor a) : alignment(a) {}
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class UIRenderer {
public:
    static constexpr int MAX_TEXT_QUADS = 2048;   // glyphs one text may draw; the rest are cut
    static constexpr int RADIAL_BANDS = 24;       // bands of a partly filled radial quadrant
    static constexpr float PRESSED_TINT = 0.78f;  // colour factor of a held-down button's image

    // Registers the UI loop system and builds the font atlas (the first canvas calls it).
    static void EnsureRegistered();
    // The loop system: Render().
    static void RenderFrame(float dt);
    // Empties UIDrawBatch and draws every root canvas into it.
    static void Render();

    // The pieces Render uses, for tests and tools. Append to UIDrawBatch.
    static void DrawImage(const Image& image, const Rect& rect, float tint = 1,
                          float canvasScale = 1);
    static void DrawText(const Text& text, const Rect& rect, float canvasScale,
                         TextAnchor alignment = TextAnchor::UpperLeft);
};

}  // namespace eng

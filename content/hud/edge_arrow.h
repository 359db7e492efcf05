// edge_arrow.h — an arrow at the screen's edge pointing toward a place out of view.
//
// A dark disc with a gold triangle, hung from the canvas's bottom left corner and moved each
// frame: while the place is in view it hides (the caller may mark the place itself); while it
// is off screen or behind the camera it sits on a rim inset from the screen's edges, on the
// line from the screen's middle toward the place, and its triangle turns the nearest of four
// ways. The school's target arrow and the arena tutorial's dummy arrow are this one arrow.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec2, Vec3

namespace eng {
class Camera;
class Canvas;
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace content {

struct EdgeArrow {
    eng::GameObject* root = nullptr;  // the disc, hidden while the place is in view
    eng::Text* glyph = nullptr;       // ▲ ▶ ▼ ◀
    int shownGlyph = -1;              // the triangle last written; -1 none yet
};

// Builds the arrow under `canvas`, hidden.
EdgeArrow BuildEdgeArrow(eng::Transform* canvas, const char* name);

// Shows the arrow toward `place` when it is out of `camera`'s view, keeping `clearTop` canvas
// units free at the top (where the HUD's panels are); hides it and returns true with the
// place's canvas point in `inView` when it is in view.
bool PointEdgeArrow(EdgeArrow& arrow, const eng::Camera& camera, eng::Vec3 place,
                    const eng::Canvas* canvas, float clearTop, eng::Vec2& inView);

}  // namespace content

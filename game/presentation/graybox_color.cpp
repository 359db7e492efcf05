// graybox_color.cpp — the per-renderer colour override.
#include "game/presentation/graybox_color.h"

#include "engine/core/mathf.h"            // Required for: Vec4
#include "engine/core/string_id.h"        // Required for: PropertyToID
#include "engine/render/mesh_renderer.h"  // Required for: MeshRenderer
#include "engine/scene/game_object.h"

namespace game {

const int32_t GrayboxColor::ColorProp = eng::PropertyToID("_BaseColor");

void GrayboxColor::Start() {
    _renderer = gameObject()->GetComponent<eng::MeshRenderer>();
    _block.Clear();
    ApplyColor(color);
}

void GrayboxColor::UpdateColor(const eng::Color& newColor) {
    color = newColor;
    ApplyColor(color);
}

// A colour travels in the block as a one-vector array (r, g, b, a).
void GrayboxColor::ApplyColor(const eng::Color& c) {
    // A renderer removed from the object since the first frame is never touched.
    if (_renderer && gameObject()->GetComponent<eng::MeshRenderer>() != _renderer)
        _renderer = nullptr;
    if (!_renderer) return;
    _block.Clear();
    _renderer->GetPropertyBlock(_block);
    const eng::Vec4 rgba(c.r, c.g, c.b, c.a);
    _block.SetVectorArray(ColorProp, &rgba, 1);
    _renderer->SetPropertyBlock(_block);
}

}  // namespace game

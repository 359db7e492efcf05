// graybox_color.h — tints one renderer without touching its shared material.
//
// Stands on an object with a MeshRenderer (closets, graybox props) and writes its colour as the
// renderer's own "_BaseColor" override: at the first frame, and whenever UpdateColor is called.
// The renderer's other overrides are kept (read, changed, written back). On an object without a
// renderer the colour is only stored.
#pragma once

#include <cstdint>

#include "engine/core/color.h"             // Required for: Color
#include "engine/render/property_block.h"  // Required for: MaterialPropertyBlock
#include "engine/scene/component.h"        // Required for: Component

namespace eng {
class MeshRenderer;
}

namespace game {

class GrayboxColor : public eng::Component {
public:
    static const int32_t ColorProp;  // PropertyToID("_BaseColor")

    eng::Color color{0.5f, 0.5f, 0.5f, 1.0f};  // the engine's grey until the scene sets one

    // Stores `newColor` and puts it on the renderer.
    void UpdateColor(const eng::Color& newColor);

protected:
    void Start() override;

private:
    void ApplyColor(const eng::Color& c);

    eng::MeshRenderer* _renderer = nullptr;  // on the same object, found at the first frame
    eng::MaterialPropertyBlock _block;       // the renderer's overrides, edited here
};

}  // namespace game

// mesh_renderer.h — draws one mesh with one material where its object stands.
//
// Level geometry, props and characters' parts: the renderer draws every enabled MeshRenderer
// on an active object each frame at its transform, with the material and, when set, the
// per-renderer property overrides (a colour under "_BaseColor", "_Outline_Color", ...), so the
// shared material is never changed. Shadow switches as the draws have them. Depends on
// scene/component, render/mesh and render/property_block.
#pragma once

#include <vector>

#include "engine/render/property_block.h"
#include "engine/scene/component.h"

namespace eng {

struct Mesh;
struct Material;

class MeshRenderer : public Component {
public:
    const Mesh* mesh = nullptr;          // not owned
    const Material* material = nullptr;  // not owned; shared by many renderers
    bool castShadows = true;
    bool receiveShadows = true;

    // Per-renderer overrides of the material's properties.
    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        props_ = block;
        hasProps_ = true;
    }
    bool GetPropertyBlock(MaterialPropertyBlock& out) const {
        if (hasProps_) out = props_;
        return hasProps_;
    }
    const MaterialPropertyBlock* propertyBlock() const { return hasProps_ ? &props_ : nullptr; }

    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPropertyBlock props_;
    bool hasProps_ = false;
};

}  // namespace eng

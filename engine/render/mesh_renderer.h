// mesh_renderer.h — draws one mesh where its object stands, one material per slot.
//
// Level geometry, props and characters' parts: the renderer draws every enabled MeshRenderer
// on an active object each frame at its transform. A mesh's sub-meshes are its material slots;
// `material` is slot 0 and a slot without a material of its own draws with it. Overrides of the
// materials' properties (a colour under "_BaseColor" or "_Color", "_HueShift",
// "_Outline_Color", ...) come from property blocks, so shared materials are never changed: the
// renderer's block applies to every slot, and a slot's own block, where set, replaces it for
// that slot. Shadow switches as the draws have them. A static renderer (level geometry) has its
// shadow rendered once and drawn front to back, those marked `isGround` (the floor and what
// lies flat on it) after the standing ones, as they hide little; a renderer marked `silhouette`
// (the player's body) shows as a flat shape where something stands between it and the camera.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/property_block.h"  // Required for: MaterialPropertyBlock
#include "engine/scene/component.h"        // Required for: Component

namespace eng {

struct Mesh;
struct Material;

class MeshRenderer : public Component {
public:
    static constexpr int MAX_SLOTS = 8;

    const Mesh* mesh = nullptr;          // not owned
    const Material* material = nullptr;  // slot 0; not owned, shared by many renderers
    bool castShadows = true;
    bool receiveShadows = true;
    bool isStatic = false;    // never moves: its shadow is rendered once, not every frame
    bool isGround = false;    // static and lying on the floor (or the floor): drawn after the rest
    bool silhouette = false;  // shows through whatever hides it from the camera

    // Slot `slot`'s material (slot 0 is `material`); out-of-range slots are refused (logged once).
    void SetMaterial(int slot, const Material* m);
    // The material slot `slot` draws with: its own, else slot 0's.
    const Material* GetMaterial(int slot) const;
    // Slots the mesh has (one when it has no sub-meshes or no mesh is set).
    int slotCount() const;

    // The renderer's overrides, for every slot.
    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        props_ = block;
        hasProps_ = true;
    }
    bool GetPropertyBlock(MaterialPropertyBlock& out) const {
        if (hasProps_) out = props_;
        return hasProps_;
    }
    const MaterialPropertyBlock* propertyBlock() const { return hasProps_ ? &props_ : nullptr; }

    // Overrides of one slot only; out-of-range slots are refused (logged once). The first block
    // of a slot above 0 makes its storage; later ones reuse it.
    void SetPropertyBlock(const MaterialPropertyBlock& block, int slot);
    bool GetPropertyBlock(MaterialPropertyBlock& out, int slot) const;
    // The block slot `slot` draws with: its own, else the renderer's, else none.
    const MaterialPropertyBlock* propertyBlock(int slot) const;

    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& All();
    // Goes up whenever a renderer is enabled or disabled (the renderer re-renders the static
    // shadows when the set of static renderers may have changed).
    static uint32_t Revision();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct SlotProps {
        int slot;
        MaterialPropertyBlock block;
    };
    static bool ValidSlot(int slot);
    const SlotProps* FindSlot(int slot) const;

    MaterialPropertyBlock props_;                    // the renderer's block
    bool hasProps_ = false;                          // props_ was set
    const Material* slotMaterials_[MAX_SLOTS] = {};  // slots 1.. (index 0 unused: `material`)
    std::vector<SlotProps> slotProps_;               // per-slot blocks, in the order first set
};

}  // namespace eng

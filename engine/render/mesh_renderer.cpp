/*
 * Keeps a shared list of enabled mesh renderers and answers, for a material slot, which material
 * and which property block apply to it. Both answers fall back when the slot has nothing of its
 * own: the material to slot 0's, the block to the renderer-wide one. Enabling and disabling edit
 * the list and advance a counter, so a caller can compare revisions instead of lists.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/log.h"     // Required for: Log
#include "engine/render/mesh.h"  // Required for: Material

namespace eng {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
uint32_t g_revision = 0;
}  // namespace

uint32_t MeshRenderer::Revision() {
    return g_revision;
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Registry();
}

bool MeshRenderer::ValidSlot(int slot) {
    if (slot >= 0 && slot < MAX_SLOTS) return true;
    Log::ErrorOnce("MeshRenderer: a material slot outside 0..7 is ignored");
    return false;
}

void MeshRenderer::SetMaterial(int slot, const Material* m) {
    if (!ValidSlot(slot)) return;
    if (slot == 0)
        material = m;
    else
        slotMaterials_[slot] = m;
}

const Material* MeshRenderer::GetMaterial(int slot) const {
    if (slot <= 0 || slot >= MAX_SLOTS || !slotMaterials_[slot]) return material;
    return slotMaterials_[slot];
}

int MeshRenderer::slotCount() const {
    if (!mesh || mesh->subMeshes.empty()) return 1;
    // Capped to the slots that can hold a material: a mesh with 10 sub-meshes reports 8.
    return std::min(static_cast<int>(mesh->subMeshes.size()), MAX_SLOTS);
}

const MeshRenderer::SlotProps* MeshRenderer::FindSlot(int slot) const {
    for (const SlotProps& s : slotProps_)
        if (s.slot == slot) return &s;
    return nullptr;
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block, int slot) {
    if (!ValidSlot(slot)) return;
    for (SlotProps& s : slotProps_) {
        if (s.slot != slot) continue;
        s.block = block;
        return;
    }
    // Growing the vector may move the stored blocks, so a pointer from propertyBlock(slot) must
    // not be kept across this.
    slotProps_.push_back({slot, block});
}

// Looks at the slot's own block only, without falling back to the renderer's; on false, out is
// left untouched.
bool MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out, int slot) const {
    const SlotProps* s = FindSlot(slot);
    if (s) out = s->block;
    return s != nullptr;
}

const MaterialPropertyBlock* MeshRenderer::propertyBlock(int slot) const {
    if (const SlotProps* s = FindSlot(slot)) return &s->block;
    return propertyBlock();
}

void MeshRenderer::OnEnable() {
    Registry().push_back(this);
    ++g_revision;
}

void MeshRenderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    ++g_revision;
}

}  // namespace eng

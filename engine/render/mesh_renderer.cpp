#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return Registry();
}

void MeshRenderer::OnEnable() {
    Registry().push_back(this);
}

void MeshRenderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace eng

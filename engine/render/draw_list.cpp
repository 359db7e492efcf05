/*
 * Copies each draw into the next slot of a fixed array and looks up the ints recorded with it.
 */
#include "engine/render/draw_list.h"

#include "engine/core/log.h"  // Required for: Log

namespace eng {

bool DrawCommand::GetInt(int32_t id, int32_t& out) const {
    // A float stored under the id doesn't match; out then keeps its value.
    for (int k = 0; k < scalarCount; ++k)
        if (scalars[k].id == id && scalars[k].isInt) return out = scalars[k].i, true;
    return false;
}

bool DrawList::DrawMeshInstancedProcedural(const Mesh* mesh, const Material* material,
                                           int instanceCount, const MaterialPropertyBlock* props,
                                           Vec3 boundsCenter, Vec3 boundsSize, bool castShadows,
                                           bool receiveShadows) {
    if (count_ == MAX_DRAWS) {
        Log::ErrorOnce("DrawList: more draws in one frame than the list holds");
        return false;
    }
    // Clear only resets the count, so a reused slot still holds an old draw: assign every field.
    DrawCommand& d = draws_[count_++];
    d.mesh = mesh;
    d.material = material;
    d.instanceCount = instanceCount;
    d.props = props;
    d.scalarCount = props ? props->scalarCount() : 0;
    // Copied scalars keep this draw's values if the block changes later; arrays are still read
    // through props, so the block must stay alive.
    for (int k = 0; k < d.scalarCount; ++k) d.scalars[k] = props->scalar(k);
    d.castShadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.boundsCenter = boundsCenter;
    d.boundsSize = boundsSize;
    return true;
}

}  // namespace eng

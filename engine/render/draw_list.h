// draw_list.h — every draw of a frame, in the order it was asked for.
//
// Game code records draws here (instanced procedural draws of a mesh with a material and a
// property block, with an instance count); the GL backend executes the list at the end of the
// frame and tests read it. The list is emptied when a frame begins. Fixed capacity, no
// allocation.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"             // Required for: Vec3
#include "engine/render/property_block.h"  // Required for: MaterialPropertyBlock, Scalar

namespace eng {

struct Mesh;
struct Material;

struct DrawCommand {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int instanceCount = 1;
    const MaterialPropertyBlock* props = nullptr;  // arrays are read from here
    MaterialPropertyBlock::Scalar scalars[MaterialPropertyBlock::MAX_SCALARS];  // as recorded
    int scalarCount = 0;
    bool castShadows = false;
    bool receiveShadows = false;
    Vec3 boundsCenter{0.0f};
    Vec3 boundsSize{0.0f};

    // The int the props had for `id` when the draw was recorded.
    bool GetInt(int32_t id, int32_t& out) const;
};

class DrawList {
public:
    static constexpr int MAX_DRAWS = 256;

    // Records an instanced procedural draw; false (and one error) when the list is full.
    static bool DrawMeshInstancedProcedural(const Mesh* mesh, const Material* material,
                                            int instanceCount, const MaterialPropertyBlock* props,
                                            Vec3 boundsCenter, Vec3 boundsSize,
                                            bool castShadows = false, bool receiveShadows = false);
    static int count() { return count_; }
    static const DrawCommand& at(int i) { return draws_[i]; }
    static void Clear() { count_ = 0; }

private:
    static inline DrawCommand draws_[MAX_DRAWS];
    static inline int count_ = 0;
};

}  // namespace eng

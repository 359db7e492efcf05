// mesh.h — meshes and materials as the draw list refers to them.
//
// A Mesh holds triangles (positions, normals, uvs, indices), optionally the bone each vertex
// follows in a baked animation and material slots as index ranges; a Material names its shader and
// carries its colour and textures' names. Both are made by content at start-up and live for
// the run; draws refer to them by pointer. The GL backend uploads them on first use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"  // Required for: Color
#include "engine/core/mathf.h"  // Required for: Vec2, Vec3

namespace eng {

// A material slot of a mesh: a range of its triangle indices drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;  // into Mesh::indices
    uint32_t indexCount = 0;
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;     // triangles
    std::vector<uint8_t> boneIndices;  // per vertex: the skeleton bone it follows (empty: none)
    std::vector<SubMesh> subMeshes;    // material slots; empty: one slot of every index
};

struct Material {
    std::string name;
    std::string shader;   // which program draws it ("crowd", "ring", "damage_numbers", ...)
    Color color = WHITE;  // "_BaseColor"
};

}  // namespace eng

// body_parts.h — the low-poly shapes characters are made of, as flat-shaded triangles.
//
// A BodyPart is one shape on one bone: a tapered box, a tapered low-segment cylinder (a cone
// at taper 0) or a rounded limb (a tapered cylinder, at six sides and more swelling a little at
// its middle; flat at its root, and at level 0 closed by a blunt point past its end so the
// joint there overlaps the next part without a gap) running from one point to another, or an
// ellipsoid around a point, in the bone's space, with one colour. Every face has its own vertices
// and normal (the flat look). Parts are appended to a mesh placed by a matrix; crowd meshes also
// record the bone of each vertex and carry the colour in the uvs (u = red × 256 + green, v = blue,
// each 0..255), the form the crowd shader reads.
#pragma once

#include <cstdint>

#include "engine/core/color.h"   // Required for: Color
#include "engine/core/mathf.h"   // Required for: Vec2, Vec3, Mat4
#include "engine/render/mesh.h"  // Required for: Mesh

namespace content {

enum class PartShape : uint8_t { Box, Cylinder, Ellipsoid, Limb };

// Levels of detail a part is drawn at.
constexpr uint8_t LOD_NEAR = 1;  // level 0
constexpr uint8_t LOD_FAR = 2;   // level 1
constexpr uint8_t LOD_ALL = LOD_NEAR | LOD_FAR;
// A stand-in for what a character's dressing adds in the scene (the protagonist's hair before
// her hair variants): drawn by the crowd and by an undressed figure, hidden once dressed.
constexpr uint8_t LOD_STAND_IN = 4;

struct BodyPart {
    const char* bone;  // the bone it rides on (without the "rig:" prefix)
    PartShape shape;
    eng::Vec3 from;      // box, cylinder, limb: centre of the bottom; ellipsoid: centre
    eng::Vec3 to;        // box, cylinder, limb: centre of the top; ellipsoid: unused
    eng::Vec3 size;      // box, cylinder, limb: width, unused, depth at the bottom;
                         // ellipsoid: the three diameters
    float taper = 1.0f;  // size of the top over the bottom (box, cylinder, limb)
    eng::Color color = eng::WHITE;
    int segments = 6;        // cylinder and limb sides; ellipsoid slices around (rings: half)
    uint8_t lods = LOD_ALL;  // LOD_NEAR, LOD_FAR or both, maybe with LOD_STAND_IN
};

// How a part's triangles are written.
struct PartOutput {
    eng::Mat4 placement{1.0f};  // bone space → the mesh's space
    bool skinned = false;       // write the bone index and the colour in the uvs
    uint8_t bone = 0;           // the bone index written for every vertex
    bool farLevel = false;      // the level-1 version: fewer segments
};

// Appends `part`'s faces to `mesh`.
void AppendPart(eng::Mesh& mesh, const BodyPart& part, const PartOutput& out);
// The colour as skinned crowd meshes carry it in their uvs.
eng::Vec2 PackColorInUv(const eng::Color& c);

}  // namespace content

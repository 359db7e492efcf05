// The outline hull's growth directions: shared by the vertices at one place, so a flat-shaded
// mesh's hull stays closed, and every face moves outward.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/gl/gl_resources.h"  // Required for: OutlineNormals
#include "engine/render/mesh.h"             // Required for: Mesh

namespace eng::gl {
namespace {

// A unit box with its own four corners per face (the flat look), `split` moves one face apart.
Mesh FlatBox(float split = 0.0f) {
    Mesh m;
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            const Vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            const auto first = static_cast<uint32_t>(m.positions.size());
            for (const Vec3& c : {n - u - v, n + u - v, n + u + v, n - u + v}) {
                m.positions.push_back(c * 0.5f + (a == 0 && s > 0 ? Vec3(split, 0, 0) : Vec3(0)));
                m.normals.push_back(n);
            }
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(first + k);
        }
    return m;
}

TEST(OutlineNormals, CornersShareOneDirectionThatMovesEveryFaceOutward) {
    const Mesh box = FlatBox();
    const std::vector<Vec3> grow = OutlineNormals(box);
    ASSERT_EQ(grow.size(), box.positions.size());
    for (size_t i = 0; i < box.positions.size(); ++i) {
        for (size_t j = 0; j < box.positions.size(); ++j)
            if (box.positions[i] == box.positions[j]) {
                EXPECT_EQ(grow[i], grow[j]) << i << " " << j;
            }
        // A box corner: out along the diagonal, every face meeting there moved outward.
        EXPECT_NEAR(glm::length(grow[i]), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(glm::dot(grow[i], box.normals[i]), 1.0f / std::sqrt(3.0f), 1e-5f) << i;
    }
}

TEST(OutlineNormals, VerticesApartKeepTheirOwnAndOppositeFacesDoNotCancel) {
    // One face moved off the box: its corners meet nothing and keep their own normal.
    const Mesh open = FlatBox(0.25f);
    const std::vector<Vec3> grow = OutlineNormals(open);
    for (size_t i = 4; i < 8; ++i) EXPECT_EQ(grow[i], open.normals[i]) << i;
    // A plate's two sides at one place: the normals cancel, each keeps its own.
    Mesh plate;
    plate.positions = {Vec3(0), Vec3(0)};
    plate.normals = {Vec3(0, 0, 1), Vec3(0, 0, -1)};
    const std::vector<Vec3> flat = OutlineNormals(plate);
    EXPECT_EQ(flat[0], Vec3(0, 0, 1));
    EXPECT_EQ(flat[1], Vec3(0, 0, -1));
}

}  // namespace
}  // namespace eng::gl

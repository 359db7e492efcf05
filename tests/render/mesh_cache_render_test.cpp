// mesh_cache_render_test.cpp — the GPU mesh cache over scene changes: the meshes of a scene that
// is gone make room for the next scene's, so a session of many scenes still draws everything.
#include <vector>

#include "engine/render/gl/gl_resources.h"  // Required for: MeshCache
#include "render_fixture.h"                 // Required for: Rgb, RenderTest

namespace eng::test {
namespace {

using MeshCacheRenderTest = RenderTest;

bool Reddish(const Rgb& c) {
    return c.r > 2 * c.g + 20 && c.r > 2 * c.b + 20;
}

TEST_F(MeshCacheRenderTest, AFullCacheMakesRoomForTheNextScenesMeshes) {
    // An earlier scene drew as many meshes as the cache holds, a few dozen a frame.
    constexpr int PER_FRAME = 64;
    std::vector<Mesh> earlier(gl::MeshCache::CAPACITY, box);
    std::vector<GameObject*> objects;
    for (int first = 0; first < gl::MeshCache::CAPACITY; first += PER_FRAME) {
        for (GameObject* o : objects) o->SetActive(false);
        objects.clear();
        for (int k = first; k < first + PER_FRAME && k < gl::MeshCache::CAPACITY; ++k) {
            MeshRenderer* r = AddBox("Earlier", Vec3(-3, 0.2f, 20), Vec3(0.2f), &floorMat);
            r->mesh = &earlier[static_cast<size_t>(k)];
            objects.push_back(r->gameObject());
        }
        Render();
    }
    for (GameObject* o : objects) o->SetActive(false);

    // The next scene's piece, a mesh the cache has not seen, is drawn.
    Material red{"red", "lit", Color{0.9f, 0.1f, 0.1f, 1.0f}};
    Mesh fresh = box;
    MeshRenderer* piece = AddBox("Fresh", Vec3(0, 0.5f, 5), Vec3(2, 1, 2), &red);
    piece->mesh = &fresh;
    Render();
    EXPECT_EQ(gl::Renderer::stats().skippedDraws, 0);
    EXPECT_TRUE(Reddish(PixelAt(Vec3(0, 0.5f, 4))));
}

}  // namespace
}  // namespace eng::test

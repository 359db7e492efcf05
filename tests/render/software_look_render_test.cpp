// The cheaper ways a software rasteriser draws by default, each switched by its quality
// setting: the crowd without its outline hull, moving casters' shadows as blobs on the ground
// instead of in the shadow map, and the static level fogged per vertex where its triangles are
// small enough for that to look the same.
#include <cmath>

#include "engine/render/gl/gl_renderer.h"  // Required for: SceneLight, Renderer
#include "render_fixture.h"                // Required for: Rgb, RenderTest

namespace eng::test {
namespace {

bool Greenish(const Rgb& p) {
    return p.g > 2 * p.r + 20 && p.g > 2 * p.b + 20;
}

int Brightness(const Rgb& c) {
    return c.r + c.g + c.b;
}

class SoftwareLookTest : public RenderTest {};

TEST_F(SoftwareLookTest, TheCrowdsOutlineHullIsDrawnOnlyWhileCrowdOutlinesAreOn) {
    AddInstance(Vec3(0, 0.5f, 0), 30, 255, 255, 255);
    crowdProps.SetFloat(PropertyToID("_Outline_Width"), 0.1f);
    const Vec4 green(0, 1, 0, 1);
    crowdProps.SetVectorArray(PropertyToID("_Outline_Color"), &green, 1);
    DrawCrowd(1);
    int trianglesWith = 0;
    for (const bool on : {true, false}) {
        QualitySettings::crowdOutlines = on;
        Render();
        if (on) {
            trianglesWith = gl::Renderer::stats().triangles;
            EXPECT_GT(CountPixels(Greenish), 10);
        } else {
            EXPECT_EQ(CountPixels(Greenish), 0);
            EXPECT_EQ(gl::Renderer::stats().triangles, trianglesWith - 12) << "one box's hull";
        }
        EXPECT_EQ(gl::Renderer::stats().instances, 1) << "the body is drawn either way";
    }
}

TEST_F(SoftwareLookTest, MovingCastersShadowTheMapOrGetABlobUnderThem) {
    Screen::SetSize(640, 480);  // a pixel a few centimetres across at the pole's foot
    floor->isStatic = true;     // the map covers the level and is baked once
    floor->isGround = true;
    const Material poleMat{"pole", "lit", Color{0.8f, 0.8f, 0.8f, 1}};
    // A walker standing on the floor: a moving (not static) pole under a root at its feet.
    GameObject* walker = CreateGameObject("Walker");
    AddBox("Pole", Vec3(0, 1.5f, 0), Vec3(0.4f, 3, 0.4f), &poleMat)
        ->transform()
        .SetParent(&walker->transform());
    gl::SceneLight::direction = Vec3(1, -1, 0);  // shadows fall toward +x
    const Vec3 inMapShadow(1.5f, 0, 0), atTheFoot(0, 0, -0.3f), open(-2, 0, -0.2f);
    struct Case {
        bool inMap;
        bool shadowTowardLight, blob;
    };
    // On, off (the shadow drawn before is cleared from the map), on again.
    for (const Case c :
         {Case{true, true, false}, Case{false, false, true}, Case{true, true, false}}) {
        QualitySettings::movingShadowsInMap = c.inMap;
        Render();
        const int lit = Brightness(PixelAt(open));
        const int mapShadow = lit - Brightness(PixelAt(inMapShadow));
        const int blob = lit - Brightness(PixelAt(atTheFoot));
        if (c.shadowTowardLight)
            EXPECT_GT(mapShadow, 30) << "in map " << c.inMap;
        else
            EXPECT_LE(std::abs(mapShadow), 3) << "in map " << c.inMap;
        if (c.blob)
            EXPECT_GT(blob, 30) << "in map " << c.inMap;
        else
            EXPECT_LE(std::abs(blob), 3) << "in map " << c.inMap;
    }
    EXPECT_EQ(gl::Renderer::stats().shadowBakes, 1) << "the level is baked once throughout";
}

TEST_F(SoftwareLookTest, TheLevelFogsPerVertexWhereItsTrianglesAreSmallAndLooksTheSame) {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.04f;
    RenderSettings::fogColor = Color{0.8f, 0.3f, 0.3f, 1.0f};
    // The fixture's floor as a grid of 1 m cells (its top face, where the box's top was).
    Mesh grid;
    constexpr int NX = 30, NZ = 60;
    for (int z = 0; z <= NZ; ++z)
        for (int x = 0; x <= NX; ++x) {
            grid.positions.push_back(Vec3(-15.0f + x, 0, -20.0f + z));
            grid.normals.push_back(Vec3(0, 1, 0));
            grid.uvs.push_back(Vec2(0));
        }
    const auto at = [](int x, int z) { return static_cast<uint32_t>(z * (NX + 1) + x); };
    for (int z = 0; z < NZ; ++z)
        for (int x = 0; x < NX; ++x)
            for (uint32_t i : {at(x, z + 1), at(x + 1, z + 1), at(x + 1, z), at(x, z + 1),
                               at(x + 1, z), at(x, z)})
                grid.indices.push_back(i);
    floor->isStatic = true;
    floor->isGround = true;
    struct Case {
        const char* floor;
        bool grid;
        int vertexFogDraws;   // with the setting on
        float maxDifference;  // root mean square, share of full scale
    };
    for (const Case c : {Case{"a box", false, 0, 0.0f}, Case{"a 1 m grid", true, 1, 0.005f}}) {
        if (c.grid) {
            floor->mesh = &grid;
            floor->transform().SetPosition(Vec3(0));
            floor->transform().SetLocalScale(Vec3(1));
        }
        QualitySettings::levelVertexFog = false;
        Render();
        EXPECT_EQ(gl::Renderer::stats().vertexFogDraws, 0) << c.floor;
        const std::vector<uint8_t> perPixel = pixels;
        QualitySettings::levelVertexFog = true;
        Render();
        EXPECT_EQ(gl::Renderer::stats().vertexFogDraws, c.vertexFogDraws) << c.floor;
        double sum = 0;
        for (size_t k = 0; k < pixels.size(); ++k) {
            if (k % 4 == 3) continue;
            const double d = static_cast<double>(pixels[k]) - perPixel[k];
            sum += d * d;
        }
        const double rms = std::sqrt(sum / (static_cast<double>(pixels.size()) * 3 / 4)) / 255;
        EXPECT_LE(rms, c.maxDifference) << c.floor;
    }
}

}  // namespace
}  // namespace eng::test

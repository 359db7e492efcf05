// render_fixture.h — a GL ES 3 context and a small known scene for the rendering tests.
//
// GlSuite makes one offscreen context (EGL) per test suite and starts the renderer on it;
// without a context every test of a suite built on it skips with the reason. RenderTest builds
// on it. Each test gets a clean engine, a 160×120
// screen, fog off, no multisampling, the default light, and a scene of a grey floor seen by a
// camera from behind and above; helpers record crowd draws, render a frame and read pixels at
// the screen position Camera::WorldToScreenPoint gives for a world point.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/rotation.h"               // Required for: AngleAxisDeg
#include "engine/core/string_id.h"              // Required for: PropertyToID
#include "engine/platform/egl/egl_offscreen.h"  // Required for: EglOffscreen
#include "engine/render/camera.h"               // Required for: Camera
#include "engine/render/draw_list.h"            // Required for: DrawList
#include "engine/render/gl/gl_renderer.h"       // Required for: SceneLight, Renderer
#include "engine/render/mesh.h"                 // Required for: Mesh, Material
#include "engine/render/mesh_renderer.h"        // Required for: MeshRenderer
#include "engine/render/render_settings.h"      // Required for: RenderSettings, QualitySettings
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "engine/ui/ui_draw.h"         // Required for: UIDrawBatch
#include "engine_fixture.h"

namespace eng::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int DistanceTo(const Rgb& o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};

inline Rgb ToRgb(const Color& c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f)};
}

// r | g << 8 | b << 16 | a << 24 in a float's bits, as the crowd packs its tints.
inline float PackTint(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint32_t u = static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
                       static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(a) << 24;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// One offscreen context and a started renderer per test suite; Unavailable() says why not.
class GlSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        std::string why;
        if (!Context().Create(why)) {
            Unavailable() = "no GL ES 3 context: " + why;
            return;
        }
        if (!gl::Renderer::Init(why)) Unavailable() = "the renderer does not start: " + why;
    }
    static void TearDownTestSuite() {
        gl::Renderer::Shutdown();
        Context().Destroy();
    }

    static EglOffscreen& Context() {
        static EglOffscreen context;
        return context;
    }
    static std::string& Unavailable() {
        static std::string why;
        return why;
    }
};

class RenderTest : public GlSuite {
public:
    static constexpr int WIDTH = 160;
    static constexpr int HEIGHT = 120;
    static constexpr Color BACKGROUND{0.10f, 0.20f, 0.30f, 1.0f};

protected:
    void SetUp() override {
        if (!Unavailable().empty()) GTEST_SKIP() << Unavailable();
        ResetEngine();
        DrawList::Clear();
        UIDrawBatch::Clear();
        Screen::SetSize(WIDTH, HEIGHT);
        RenderSettings::fog = false;
        QualitySettings::antiAliasing = 0;
        // The full look whatever the GPU: tests of a software rasteriser's cheaper ways set them.
        QualitySettings::crowdOutlines = true;
        QualitySettings::movingShadowsInMap = true;
        QualitySettings::levelVertexFog = false;
        QualitySettings::softShadowEdges = true;
        gl::SceneLight::direction = Vec3(-0.35f, -0.85f, 0.40f);
        gl::SceneLight::shadows = true;
        BuildScene();
    }
    void TearDown() override {
        if (!Unavailable().empty()) return;
        DrawList::Clear();
        UIDrawBatch::Clear();
        ResetEngine();
    }

    void BuildScene() {
        GameObject* cam = CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(Vec3(0, 5, -10));
        cam->transform().SetRotation(AngleAxisDeg(25.0f, Vec3(1, 0, 0)));  // looking down
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = BACKGROUND;
        floor = AddBox("Floor", Vec3(0, -0.5f, 10), Vec3(30, 1, 60), &floorMat);
    }

    MeshRenderer* AddBox(const char* name, Vec3 center, Vec3 size, const Material* material) {
        GameObject* o = CreateGameObject(name);
        o->transform().SetPosition(center);
        o->transform().SetLocalScale(size);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = &box;
        r->material = material;
        return r;
    }

    // One crowd draw of `count` instances from `base` of the arrays set so far.
    void DrawCrowd(int count, int base = 0, const Material* material = nullptr) {
        crowdProps.SetVectorArray(PropertyToID("_WebGLPosRotArray"), posRot, instanceCount);
        crowdProps.SetVectorArray(PropertyToID("_WebGLAnimDataArray"), animData, instanceCount);
        crowdProps.SetInt(PropertyToID("_BaseInstanceID"), base);
        DrawList::DrawMeshInstancedProcedural(&box, material ? material : &crowdMat, count,
                                              &crowdProps, Vec3(0), Vec3(200), true, true);
    }
    // Adds an instance to the crowd arrays; returns its index.
    int AddInstance(Vec3 position, float heading, uint8_t r, uint8_t g, uint8_t b) {
        posRot[instanceCount] = Vec4(position, heading);
        animData[instanceCount] = Vec4(0, 0, 1, PackTint(r, g, b, 255));
        return instanceCount++;
    }

    void Render() {
        gl::Renderer::RenderFrame();
        int w = 0, h = 0;
        ASSERT_TRUE(gl::Renderer::ReadPixels(pixels, w, h));
        ASSERT_EQ(w, Screen::width());
        ASSERT_EQ(h, Screen::height());
    }
    // The pixel (x from the left, y from the bottom).
    Rgb Pixel(int x, int y) const {
        x = std::clamp(x, 0, Screen::width() - 1);
        y = std::clamp(y, 0, Screen::height() - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * Screen::width() + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The pixel a world point is drawn at, as the camera maps it.
    Rgb PixelAt(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    int CountPixels(bool (*match)(const Rgb&)) const {
        int n = 0;
        for (int y = 0; y < Screen::height(); ++y)
            for (int x = 0; x < Screen::width(); ++x) n += match(Pixel(x, y)) ? 1 : 0;
        return n;
    }

    Mesh box = [] {
        // A unit box, counter-clockwise seen from outside, as the content's boxes are.
        Mesh m;
        m.name = "test box";
        const Vec3 normals[6] = {Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                 Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
        for (const Vec3& n : normals) {
            const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            const Vec3 v = glm::cross(n, u);
            const auto first = static_cast<uint32_t>(m.positions.size());
            for (const Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                m.positions.push_back(0.5f * (n + c.x * u + c.y * v));
                m.normals.push_back(n);
                m.uvs.push_back(0.5f * (c + Vec2(1)));
            }
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(first + i);
        }
        return m;
    }();
    Mesh quad{
        "test quad",
        {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0)},
        {Vec3(0, 0, -1), Vec3(0, 0, -1), Vec3(0, 0, -1), Vec3(0, 0, -1)},
        {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)},
        {0, 1, 2, 0, 2, 3},
        {},
        {}};
    Material floorMat{"floor", "lit", Color{0.5f, 0.5f, 0.5f, 1.0f}};
    Material crowdMat{"crowd", "crowd", WHITE};
    Camera* camera = nullptr;
    MeshRenderer* floor = nullptr;
    Vec4 posRot[MaterialPropertyBlock::MAX_ARRAY_LENGTH] = {};
    Vec4 animData[MaterialPropertyBlock::MAX_ARRAY_LENGTH] = {};
    int instanceCount = 0;
    MaterialPropertyBlock crowdProps;
    std::vector<uint8_t> pixels;
};

}  // namespace eng::test

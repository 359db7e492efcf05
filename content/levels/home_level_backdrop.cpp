// home_level_backdrop.cpp — the arena's north-west corner, two braziers and the heroine.
#include "content/levels/home_level_backdrop.h"

#include <cmath>

#include "content/characters/body_parts.h"        // Required for: PartOutput, PartShape, LOD_ALL
#include "content/characters/player_character.h"  // Required for: BuildShowcaseHeroine
#include "content/levels/gloam_props.h"           // Required for: BuildGloamArena
#include "content/levels/level_geometry.h"        // Required for: MainCamera
#include "content/placeholder_art.h"              // Required for: IronMaterial, FlameMaterial
#include "engine/render/camera.h"
#include "engine/render/mesh.h"             // Required for: Mesh
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/render/render_settings.h"  // Required for: RenderSettings, FogMode
#include "engine/scene/game_object.h"       // Required for: GameObject, CreateGameObject
#include "game/arena/arena_manager.h"       // Required for: ArenaManager
#include "game/game_layers.h"               // Required for: DefineGameLayers

namespace content {

namespace {

using eng::Vec3;

// The corner of the north (z = -28) and the west (x = -38) walls: their faces catch the
// arena's light. She stands a few steps out of it, facing the arena's middle, the camera a
// little to her right.
constexpr Vec3 HEROINE_AT{-34.6f, 0.0f, -31.4f};
constexpr float HEROINE_YAW = 135.0f;  // facing +x −z, toward the camera
constexpr Vec3 BRAZIERS[] = {{-36.6f, 0, -32.6f}, {-33.4f, 0, -29.4f}};
constexpr float CAMERA_ANGLE = -32.0f;   // degrees off her facing: shows the blade held ready
constexpr float CAMERA_DISTANCE = 3.3f;  // metres in front of her
constexpr float CAMERA_HEIGHT = 1.35f;
constexpr float LOOK_HEIGHT = 0.6f;  // looking low: she stands high, between title and buttons

struct BrazierMeshes {
    eng::Mesh iron, flame;
};

// A three-legged iron stand with a bowl and a tall flame, around the origin.
const BrazierMeshes& Brazier() {
    static const BrazierMeshes m = [] {
        BrazierMeshes b;
        b.iron.name = "menu_brazier_iron";
        b.flame.name = "menu_brazier_flame";
        const PartOutput out;
        for (int k = 0; k < 3; ++k) {
            const float a = eng::PI * 2.0f * static_cast<float>(k) / 3.0f;
            AppendPart(b.iron,
                       {"", PartShape::Cylinder, Vec3(0.3f * std::sin(a), 0, 0.3f * std::cos(a)),
                        Vec3(0, 0.85f, 0), Vec3(0.06f, 0, 0.06f), 1.0f, eng::WHITE, 4, LOD_ALL},
                       out);
        }
        AppendPart(b.iron,
                   {"", PartShape::Cylinder, Vec3(0, 0.8f, 0), Vec3(0, 1.05f, 0),
                    Vec3(0.3f, 0, 0.3f), 1.8f, eng::WHITE, 8, LOD_ALL},
                   out);
        AppendPart(b.flame,
                   {"", PartShape::Limb, Vec3(0, 1.0f, 0), Vec3(0, 1.35f, 0), Vec3(0.42f, 0, 0.42f),
                    0.55f, eng::WHITE, 7, LOD_ALL},
                   out);
        AppendPart(b.flame,
                   {"", PartShape::Cylinder, Vec3(0.06f, 1.2f, 0.03f), Vec3(0.02f, 1.85f, 0),
                    Vec3(0.26f, 0, 0.26f), 0.0f, eng::WHITE, 5, LOD_ALL},
                   out);
        AppendPart(b.flame,
                   {"", PartShape::Cylinder, Vec3(-0.1f, 1.15f, -0.05f), Vec3(-0.12f, 1.6f, -0.02f),
                    Vec3(0.18f, 0, 0.18f), 0.0f, eng::WHITE, 4, LOD_ALL},
                   out);
        return b;
    }();
    return m;
}

void PlaceBrazier(Vec3 at) {
    eng::GameObject* o = eng::CreateGameObject("MenuBrazier");
    o->transform().SetPosition(at);
    const BrazierMeshes& m = Brazier();
    for (const auto& [mesh, material] :
         {std::pair{&m.iron, &IronMaterial()}, std::pair{&m.flame, &FlameMaterial()}}) {
        eng::GameObject* part = eng::CreateGameObject(mesh->name, &o->transform());
        auto* r = part->AddComponent<eng::MeshRenderer>();
        r->mesh = mesh;
        r->material = material;
    }
}

}  // namespace

MenuBackdrop BuildMenuBackdrop() {
    MenuBackdrop b;
    BuildGloamArena(game::DefineGameLayers(), game::ArenaManager::BOSS_SPAWN);
    for (const Vec3& at : BRAZIERS) PlaceBrazier(at);
    b.heroine = BuildShowcaseHeroine(HEROINE_AT, HEROINE_YAW);
    const float yaw = (HEROINE_YAW + CAMERA_ANGLE) * eng::PI / 180.0f;
    const Vec3 facing(std::sin(yaw), 0, std::cos(yaw));
    b.camera = MainCamera(HEROINE_AT + facing * CAMERA_DISTANCE + Vec3(0, CAMERA_HEIGHT, 0),
                          HEROINE_AT + Vec3(0, LOOK_HEIGHT, 0));
    b.camera->backgroundColor = MENU_BACKGROUND;
    eng::RenderSettings::fog = true;
    eng::RenderSettings::fogMode = eng::FogMode::ExponentialSquared;
    eng::RenderSettings::fogColor = MENU_BACKGROUND;
    eng::RenderSettings::fogDensity = 0.03f;
    return b;
}

}  // namespace content

#include "content/levels/crowd_test_level.h"

#include <algorithm>
#include <cmath>

#include "content/characters/character_builder.h"  // Required for: AttachLook
#include "content/characters/fixed_move_speed.h"   // Required for: FixedMoveSpeed
#include "content/characters/humanoid.h"           // Required for: BuildHumanoidSkeleton
#include "content/characters/player_character.h"   // Required for: PlayerAnimatorController
#include "content/game_assets.h"                   // Required for: Assets
#include "content/hud/hud_layout.h"                // Required for: HudPlacement, At, ApplyHudLayout
#include "content/levels/crowd_test_behaviours.h"  // Required for: PlayerPatrol, CrowdTestWalker
#include "content/levels/level_geometry.h"         // Required for: SolidBox, MainCamera
#include "content/placeholder_art.h"  // Required for: FloorMaterial, WallMaterial, RockMaterial

#include "engine/animation/animator.h"            // Required for: AnimationEventReceiver, Animator
#include "engine/core/time.h"                     // Required for: Time
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"          // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"                // Required for: SceneManager
#include "engine/ui/widgets.h"                 // Required for: Text
#include "game/bridge/scene_initializer.h"     // Required for: SceneInitializer
#include "game/bridge/telegram_bridge.h"       // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"         // Required for: EntityManager
#include "game/crowd/local_player.h"           // Required for: LocalPlayer
#include "game/game_layers.h"                  // Required for: GameLayers, DefineGameLayers
#include "game/interaction/door.h"             // Required for: Door
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager
#include "game/presentation/fps_counter.h"     // Required for: FPSCounter

namespace content {

using eng::Vec3;

namespace {

// Plays the player's walk and run as fast as the patrol moves her (the arena's player view
// does this from her state); her footsteps make no sound here.
class PatrolGait : public eng::Component, public eng::AnimationEventReceiver {
public:
    eng::Animator* animator = nullptr;
    float runSpeed = 5.0f;  // metres per second at the blend's run end

    bool OnAnimationEvent(std::string_view functionName) override {
        return functionName == "OnFootstep";
    }

protected:
    void Start() override { last_ = transform().position(); }
    // Measures ground speed from the change in position, so a player held up by a wall slows her
    // legs too. The blend moves by at most 5 per second: a speed of 2.5 gives a target of 0.5,
    // reached from 0 in 0.1 s.
    void Update() override {
        const float dt = eng::Time::DeltaTime();
        const eng::Vec3 now = transform().position();
        const eng::Vec3 d = now - last_;
        // Stored before the early return, so movement in a skipped frame is not counted into the
        // next frame's speed.
        last_ = now;
        if (!animator || dt <= 0) return;
        const float speed = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        const float target = std::min(speed / runSpeed, 1.0f);
        blend_ += std::clamp(target - blend_, -5.0f * dt, 5.0f * dt);
        animator->SetFloat(SPEED_ID, blend_);
    }

private:
    // Hashed once for the class, so the per-frame call passes a number instead of a string.
    static inline const int32_t SPEED_ID = eng::Animator::StringToHash("speed");
    eng::Vec3 last_{0.0f};
    float blend_ = 0;
};

// The floor's top lies at y = 0 and the walls' inner faces at 20 m from the middle. The north and
// south walls are 42 long, which covers the corners left by the 40 long east and west walls.
void BuildArenaShell(const game::GameLayers& layers) {
    SolidBox("Floor", Vec3(0, -0.5f, 0), Vec3(60, 1, 60), 0, &FloorMaterial());
    const float h = 3.0f;
    SolidBox("Wall North", Vec3(0, h / 2, 20.5f), Vec3(42, h, 1), layers.wall, &WallMaterial());
    SolidBox("Wall South", Vec3(0, h / 2, -20.5f), Vec3(42, h, 1), layers.wall, &WallMaterial());
    SolidBox("Wall East", Vec3(20.5f, h / 2, 0), Vec3(1, h, 40), layers.wall, &WallMaterial());
    SolidBox("Wall West", Vec3(-20.5f, h / 2, 0), Vec3(1, h, 40), layers.wall, &WallMaterial());
    // Splits the middle rows of waypoints, so some close pairs are not linked.
    SolidBox("Inner Wall", Vec3(0, h / 2, 3), Vec3(8, h, 0.5f), layers.wall, &WallMaterial());
    for (int i = 0; i < 4; ++i) {
        eng::GameObject* desk = eng::CreateGameObject("Desk");
        desk->tag = "desk";
        // Desks stand at x = -15, -5, 5 and 15; they are bare tagged objects without a mesh or
        // collider.
        desk->transform().SetPosition(Vec3(-15.0f + 10.0f * i, 0, 15));
    }
}

void BuildWaypoints(const game::GameLayers& layers) {
    eng::GameObject* graphObj = eng::CreateGameObject("Waypoints");
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Columns fall at x = -9, -3, 3, 9 and rows at z = -6, 0, 6. The inner wall at z = 3
            // reaches from x = -4 to 4, so it cuts the straight lines between the last two rows at
            // x = -3 and 3 but not at -9 and 9.
            const Vec3 at(-9.0f + 6.0f * col, 0, -6.0f + 6.0f * row);
            eng::GameObject* wp = eng::CreateGameObject("Waypoint", &graphObj->transform());
            wp->transform().SetPosition(at);
            for (int k = 0; k < 3; ++k) {
                eng::GameObject* poi = eng::CreateGameObject("POI", &wp->transform());
                poi->tag = "POI";
                const float a = 2.0944f * k;  // three points around the marker
                poi->transform().SetPosition(at + Vec3(1.5f * std::sin(a), 0, 1.5f * std::cos(a)));
                // Turned half a circle from its own bearing, so local +Z points back at the
                // marker: the point at 120 degrees gets a yaw of 300.
                poi->transform().SetRotation(eng::EulerDeg(0, 120.0f * k + 180.0f, 0));
            }
            eng::CreateGameObject("Sign", &wp->transform());  // untagged: not a point
        }
    }
    // Stands exactly on the waypoint of the last row and column, with its bottom on the floor (y =
    // 1 less half of the height 2).
    eng::GameObject* door =
        SolidBox("Door", Vec3(9, 1, 6), Vec3(1.2f, 2, 0.2f), layers.door, &RockMaterial());
    door->AddComponent<game::Door>();

    auto* graph = graphObj->AddComponent<game::WaypointManager>();
    // A mask and not a layer index; only walls are in it, while the door box sits on its own
    // layer.
    graph->wallLayer = eng::Layers::MaskOf(layers.wall);
}

eng::GameObject* BuildPlayer(const game::GameLayers& layers) {
    eng::GameObject* player = eng::CreateGameObject("Player");
    player->layer = layers.player;
    player->transform().SetPosition(Vec3(0, 0.05f, -12));
    BuildHumanoidSkeleton(player->transform());
    AttachLook(player->transform(), ProtagonistLook());
    auto* cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    // Half the height of 1.8, which puts the capsule's bottom at the transform's origin, where the
    // feet are.
    cc->center = Vec3(0, 0.9f, 0);
    auto* animator = player->AddComponent<eng::Animator>();
    animator->SetController(PlayerAnimatorController());
    player->AddComponent<PatrolGait>()->animator = animator;
    player->AddComponent<game::LocalPlayer>();
    player->AddComponent<FixedMoveSpeed>();
    auto* patrol = player->AddComponent<PlayerPatrol>();
    // The third point lies behind the inner wall: the controller slides along it.
    patrol->points = {Vec3(14, 0, -14), Vec3(14, 0, 14), Vec3(0, 0, 8), Vec3(-14, 0, 14),
                      Vec3(-14, 0, -14)};
    return player;
}

void BuildCrowdTest() {
    // Comes first because the shell, the waypoints and the player all take their layers from it.
    const game::GameLayers& layers = game::DefineGameLayers();
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();

    MainCamera(Vec3(0, 20, -26), Vec3(0, 0, -2));

    BuildArenaShell(layers);
    BuildWaypoints(layers);
    eng::GameObject* player = BuildPlayer(layers);

    auto* em = eng::CreateGameObject("EntityManager")->AddComponent<game::EntityManager>();
    em->entityConfigs = Assets().entityTypes;
    WireCrowdArt(*em);
    // These lookups rely on BuildPlayer having added the controller, the animator and
    // FixedMoveSpeed; the crowd owner works on the same components, not on its own set.
    em->_cc = player->GetComponent<eng::CharacterController>();
    em->_pt = &player->transform();
    em->_animator = player->GetComponent<eng::Animator>();
    em->actorCustomization = player->GetComponent<FixedMoveSpeed>();
    em->_entrancePoint = Vec3(0, 0, -18);

    // The frame-rate readout, as the debug panel shows it.
    eng::GameObject* hud = eng::CreateGameObject("HUD");
    eng::GameObject* fps = eng::CreateGameObject("FPS", &hud->transform());
    // The right side of an assignment is evaluated first since C++17, so the text exists before
    // the counter is added.
    fps->AddComponent<game::FPSCounter>()->text = fps->AddComponent<eng::Text>();
    static constexpr HudPlacement LAYOUT[] = {At("FPS", eng::Vec2(0, 1), eng::Vec2(0, 1),
                                                 eng::Vec2(40, -40), eng::Vec2(600, 60), {}, 40)};
    // Runs after the FPS object is created, since the layout row refers to it by name.
    ApplyHudLayout(hud, LAYOUT);

    eng::GameObject* setup = eng::CreateGameObject("Test Setup");
    setup->AddComponent<game::SceneInitializer>()->countToSpawn = 30;
    // One walker serves the whole crowd, as it keeps a rest time for every slot.
    setup->AddComponent<CrowdTestWalker>();
}

}  // namespace

// Hands over the builder without calling it, so registering creates no scene objects.
void RegisterCrowdTestLevel() {
    eng::SceneManager::Register(CROWD_TEST_SCENE, BuildCrowdTest);
}

}  // namespace content

#include "content/levels/school_level.h"

#include <cmath>
#include <deque>

#include "content/audio/sound_library.h"          // Required for: SoundScene, BuildSoundManager
#include "content/characters/fixed_move_speed.h"  // Required for: FixedMoveSpeed
#include "content/characters/humanoid.h"          // Required for: HUMANOID_BONES
#include "content/characters/player_character.h"  // Required for: BuildPlayerCharacter
#include "content/game_assets.h"                  // Required for: Assets
#include "content/hud/school_hud.h"        // Required for: SchoolHud, BuildSchoolHud, BindSchoolHud
#include "content/hud/school_hud_alarm.h"  // Required for: BuildSchoolAlarm
#include "content/levels/level_geometry.h"   // Required for: MainCamera
#include "content/levels/school_daylight.h"  // Required for: SchoolDaylight
#include "content/levels/school_looks.h"  // Required for: RivalEntityType, GiveStudentsTheirLooks
#include "content/levels/school_props.h"  // Required for: SchoolBuilding, SCHOOL_CLOSETS
#include "content/levels/school_teachers.h"       // Required for: BuildSchoolTeachers
#include "content/placeholder_art.h"              // Required for: CrowdMaterial, WireCrowdArt
#include "engine/animation/animator.h"            // Required for: Animator
#include "engine/core/log.h"                      // Required for: Log
#include "engine/core/random.h"                   // Required for: Random
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/render/camera.h"                 // Required for: Camera
#include "engine/scene/game_object.h"             // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"                   // Required for: SceneManager
#include "engine/ui/font_atlas.h"                 // Required for: FontAtlas
#include "game/bridge/telegram_bridge.h"          // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"            // Required for: EntityManager
#include "game/game_layers.h"                     // Required for: GameLayers, DefineGameLayers
#include "game/hud/time_manager.h"                // Required for: TimeManager
#include "game/interaction/acid_door.h"
#include "game/interaction/closet_door.h"
#include "game/interaction/door.h"  // Required for: Door
#include "game/interaction/exit_door.h"
#include "game/interaction/interaction_manager.h"  // Required for: InteractionManager
#include "game/interaction/interaction_ui.h"
#include "game/navigation/waypoint_manager.h"
#include "game/player/camera_controller.h"          // Required for: CameraController
#include "game/player/input_manager.h"              // Required for: InputManager
#include "game/presentation/environment_manager.h"  // Required for: EnvironmentManager
#include "game/school/end_screen.h"
#include "game/school/police_manager.h"   // Required for: PoliceManager
#include "game/school/school_schedule.h"  // Required for: SchoolSchedule

namespace content {

using eng::Vec3;

namespace {

// Points the crowd's heads at their bone of the humanoid: its index and its joint in the bind
// pose, the sum of the offsets down from the root.
void TurnHeadsOn(game::EntityManager& crowd, std::string_view bone) {
    for (int k = 0; k < HUMANOID_BONE_COUNT; ++k) {
        if (bone != HUMANOID_BONES[k].name) continue;
        eng::Vec3 joint(0.0f);
        for (const char* b = HUMANOID_BONES[k].name; b;) {
            const BoneDef* def = nullptr;
            for (const BoneDef& d : HUMANOID_BONES)
                if (std::string_view(d.name) == b) def = &d;
            if (!def) break;
            joint += def->offset;
            b = def->parent;
        }
        crowd.headBone = k;
        crowd.headJoint = joint;
        return;
    }
}

SchoolLevel g_level;

// Students' tints: warmer and cooler, lighter and darker shades of the whole figure, kept to a
// range in which the skin stays a skin tone (no green or grey casts). The rival has her own look
// (a pink blazer, long blonde hair) and no tint.
constexpr game::Tint STUDENT_TINTS[] = {
    {255, 255, 255, 255}, {255, 242, 230, 255}, {246, 232, 218, 255}, {236, 222, 206, 255},
    {255, 248, 240, 255}, {228, 212, 196, 255}, {250, 240, 236, 255}, {242, 236, 232, 255},
    {255, 236, 222, 255}, {220, 204, 190, 255},
};
constexpr game::Tint NO_TINT{255, 255, 255, 255};

// Spawns the day's students in the hall and the corridor once the graph is baked: varied
// tints, random desires (the rival never wants to study), the rival among them.
class SchoolCrowdSpawner : public eng::Component {
public:
    int count = SCHOOL_STUDENTS;
    uint8_t studentType = 2;
    uint8_t rivalType = 2;

protected:
    void Start() override {
        game::EntityManager* em = game::EntityManager::Instance();
        if (!em) {
            eng::Log::Error("SchoolCrowdSpawner: EntityManager not found!");
            return;
        }
        em->rivalId = eng::Random::IntInclusive(1, count);
        for (int32_t i = 1; i <= count; ++i) {
            // Rows in the corridor west and east of the hall, and in the hall itself.
            const int row = (i - 1) / 10, col = (i - 1) % 10;
            const Vec3 at = row == 2 ? Vec3(-3.0f + 0.7f * col, 0, -8.0f)
                                     : Vec3((row == 0 ? -14.0f : 5.0f) + 1.0f * col, 0,
                                            -4.0f + 0.9f * static_cast<float>(col % 3));
            const bool rival = i == em->rivalId;
            em->SpawnEntity(i, rival ? rivalType : studentType, 1, at, game::EntityState::Idle);
            game::HotData& h = em->GetPool()[i];
            h.tint = rival ? NO_TINT : STUDENT_TINTS[eng::Random::IntInclusive(0, 9)];
            h.rotY = eng::Random::Range(0.0f, 360.0f);
            game::ColdData& c = em->GetColdPool()[i];
            c.studyDesire = static_cast<uint8_t>(eng::Random::IntInclusive(0, 255));
            c.socialDesire = static_cast<uint8_t>(eng::Random::IntInclusive(0, 255));
            c.restDesire = static_cast<uint8_t>(eng::Random::IntInclusive(0, 255));
            if (i == em->rivalId) c.studyDesire = 0;
        }
        eng::Log::Info("[School] {0} students, the rival in slot {1}", count, em->rivalId);
    }
};

// The doors that stand open when the day starts. They are built shut, so the graph bake links
// each to its waypoint and the interaction cache (built at start) holds the doorway's middle;
// they open on the first frame.
class OpenDoorsAtStart : public eng::Component {
public:
    std::vector<game::Door*> doors;

protected:
    void Update() override {
        for (game::Door* d : doors) {
            d->isClosed = false;
            d->transform().SetLocalPosition(d->openedPosition);
        }
        SetEnabled(false);
    }
};

uint8_t StudentTypeId() {
    const auto& types = Assets().entityTypes;
    for (size_t t = 0; t < types.size(); ++t)
        if (types[t].name == "student") return static_cast<uint8_t>(t);
    eng::Log::Error("school: no entity type \"student\"; the crowd uses type 2");
    return 2;
}

game::CameraController* BuildCamera(const game::GameLayers& layers) {
    eng::Camera* cam =
        MainCamera(SCHOOL_PLAYER_START + Vec3(0, 1.6f, -3.5f), SCHOOL_PLAYER_START + Vec3(0, 0, 4));
    auto* follow = cam->gameObject()->AddComponent<game::CameraController>();
    // Doors and the floor too: a closed door is a wall, and a camera turned to look up would
    // otherwise sink under the floor.
    follow->collisionMask =
        eng::Layers::MaskOf(layers.wall) | eng::Layers::MaskOf(layers.enviroment) |
        eng::Layers::MaskOf(layers.door) | eng::Layers::MaskOf(eng::Layers::NameToLayer("Default"));
    return follow;
}

// Daylight: a pale sky, a light haze far off, dark outlines on the crowd, the rooms' softer
// indoor light.
void BuildEnvironment() {
    eng::GameObject* envObj = eng::CreateGameObject("Environment");
    envObj->AddComponent<SchoolDaylight>();
    auto* env = envObj->AddComponent<game::EnvironmentManager>();
    env->npcMaterials = {&CrowdMaterial()};
    const eng::Color sky = eng::Color::FromBytes(0xBF, 0xD8, 0xEE);
    env->presets = {{"School Day", game::EnvironmentState::Default, eng::FogMode::Linear, sky,
                     90.0f, 35.0f, 85.0f, 0.01f, eng::Color::FromBytes(0x30, 0x2A, 0x3A)}};
}

// Where the day's targets and the rooms' doorways stand, for the HUD's goal.
SchoolGoalPlaces GoalPlaces() {
    SchoolGoalPlaces places;
    for (int k = 0; k < SchoolGoalPlaces::CLOSETS && k < SCHOOL_CLOSETS; ++k)
        places.closets[k] = g_level.crime.closets[k];
    if (g_level.crime.acid) places.acid = g_level.crime.acid->transform().position();
    if (g_level.exitDoor) places.exit = g_level.exitDoor->transform().position();
    for (int k = 0; k < 6; ++k)
        if (g_level.doors[k]) places.doors[k] = g_level.doors[k]->transform().position();
    return places;
}

void BuildSchool() {
    g_level = SchoolLevel{};
    // The HUD's font first: its files are read and packed while little else is on the heap.
    eng::FontAtlas::EnsureBuilt();
    const game::GameLayers& layers = game::DefineGameLayers();
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::CreateGameObject("TimeManager")->AddComponent<game::TimeManager>();
    BuildSoundManager(SoundScene::School);

    const SchoolBuilding building = BuildSchoolBuilding(layers);
    for (int k = 0; k < 6; ++k) g_level.doors[k] = building.doors[k];
    g_level.exitDoor = building.exitDoor;
    constexpr float CLASSROOMS_X[3] = {-15, -5, 5};
    BuildSchoolTeachers(CLASSROOMS_X, 3);
    auto* opener = eng::CreateGameObject("Doors At Start")->AddComponent<OpenDoorsAtStart>();
    opener->doors.assign(building.doors, building.doors + 6);

    eng::GameObject* player = BuildPlayerCharacter(SCHOOL_PLAYER_START, layers.player);
    g_level.player = player;
    game::CameraController* follow = BuildCamera(layers);
    BuildEnvironment();

    auto* crowd = eng::CreateGameObject("EntityManager")->AddComponent<game::EntityManager>();
    crowd->entityConfigs = Assets().entityTypes;
    const uint8_t studentType = StudentTypeId();
    // Students sit on chairs and benches.
    if (studentType < crowd->entityConfigs.size())
        crowd->entityConfigs[studentType].seatedAnimation.sourceClip = "sit";
    WireCrowdArt(*crowd);
    if (studentType < crowd->entityConfigs.size())
        GiveStudentsTheirLooks(crowd->entityConfigs[studentType]);
    // The rival's type is added after the art is resolved: it carries her own meshes.
    const auto rivalType = static_cast<uint8_t>(crowd->entityConfigs.size());
    if (studentType < crowd->entityConfigs.size() && rivalType < game::MAX_TYPES)
        crowd->entityConfigs.push_back(
            RivalEntityType(crowd->entityConfigs[studentType], rivalType));
    crowd->UseSchoolDecisionTick();
    TurnHeadsOn(*crowd, "Head");  // bystanders look round at a cry
    crowd->_cc = player->GetComponent<eng::CharacterController>();
    crowd->_pt = &player->transform();
    crowd->_animator = player->GetComponent<eng::Animator>();
    crowd->actorCustomization = player->GetComponent<FixedMoveSpeed>();
    crowd->_entrancePoint = SCHOOL_ENTRANCE;
    crowd->_hideRoomPosition = SCHOOL_HIDE_ROOM;
    crowd->_hideRoomTransform = building.hideRoom;
    follow->manager = crowd;
    g_level.crowd = crowd;

    g_level.schedule =
        eng::CreateGameObject("SchoolSchedule")->AddComponent<game::SchoolSchedule>();
    auto* spawner = eng::CreateGameObject("Students")->AddComponent<SchoolCrowdSpawner>();
    spawner->studentType = studentType;
    spawner->rivalType = rivalType < crowd->entityConfigs.size() ? rivalType : studentType;
    g_level.crime = BuildSchoolCrime(player, studentType, spawner->rivalType);

    const SchoolHud hud = BuildSchoolHud(&follow->transform());
    g_level.police = eng::CreateGameObject("Police")->AddComponent<game::PoliceManager>();
    g_level.police->canvas = hud.policePanel;
    g_level.police->text = hud.policeText;
    if (hud.policePanel) hud.policePanel->SetActive(false);
    g_level.schedule->text = hud.periodText;
    g_level.endScreen = hud.endScreen;

    auto* input = eng::CreateGameObject("Input")->AddComponent<game::InputManager>();
    input->playerAnimator = player->GetComponent<eng::Animator>();
    input->_joystick = hud.joystick;

    auto* interaction =
        eng::CreateGameObject("Interaction")->AddComponent<game::InteractionManager>();
    interaction->uiManager = hud.prompt;
    g_level.interaction = interaction;
    BindSchoolHud(hud, interaction, g_level.crime.hand);
    const SchoolGoalPlaces places = GoalPlaces();
    BindSchoolGoal(hud, places);
    BuildSchoolAlarm(&hud.canvas->transform(), hud, places.exit);
    g_level.hud = hud;
}

}  // namespace

void RegisterSchoolLevel() {
    eng::SceneManager::Register(SCHOOL_SCENE, BuildSchool);
}

const SchoolLevel& CurrentSchoolLevel() {
    return g_level;
}

}  // namespace content

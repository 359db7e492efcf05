// school_level.h — the "school" scene: the school day.
//
// A low-poly school in daylight: the entrance hall with the exit door, a corridor, three
// classrooms of ten desks, the chemistry room, the washroom with two closets, the canteen for
// breaks and a sealed hide room out of the player's reach. Sliding doors on "Door" close the
// classrooms, the chemistry room, the washroom and the canteen; walls are on "Wall", furniture
// on "Enviroment". A baked waypoint graph of SCHOOL_WAYPOINTS markers joins every room through
// its door, with points of interest at desks, tables, lockers, benches, windows and sinks. The
// crowd runs the school's decision tick; SCHOOL_STUDENTS students of the crowd's student type
// in varied tints, the rival in her own colour, come in through the hall. The player starts at
// the entrance with the knife (school_crime: bodies, closets, the acid). The schedule, the
// police countdown, the end screen, the interaction prompt and the school HUD complete it. Depends
// on content/{characters,hud,levels/level_geometry}, the game's crowd, navigation, interaction,
// school and player components.
#pragma once

#include "content/hud/school_hud.h"       // Required for: SchoolHud
#include "content/levels/school_crime.h"  // Required for: SchoolCrime
#include "engine/core/mathf.h"            // Required for: Vec3
#include "game/scene_names.h"  // Required for: SCHOOL_SCENE

namespace eng {
class GameObject;
}

namespace game {
class Door;
class EndScreen;
class EntityManager;
class ExitDoor;
class InteractionManager;
class PoliceManager;
class SchoolSchedule;
}  // namespace game

namespace content {

using game::SCHOOL_SCENE;
constexpr int SCHOOL_STUDENTS = 30;   // students of the day, slots 1..30
constexpr int SCHOOL_WAYPOINTS = 24;  // markers of the graph
constexpr eng::Vec3 SCHOOL_PLAYER_START{0.0f, 0.05f, -11.5f};
constexpr eng::Vec3 SCHOOL_ENTRANCE{0.0f, 0.0f, -13.0f};   // where students leave
constexpr eng::Vec3 SCHOOL_HIDE_ROOM{-40.0f, 0.5f, 0.0f};  // where hidden bodies go

// What the level's tests and tools reach.
struct SchoolLevel {
    game::EntityManager* crowd = nullptr;
    game::SchoolSchedule* schedule = nullptr;
    game::PoliceManager* police = nullptr;
    game::EndScreen* endScreen = nullptr;
    game::InteractionManager* interaction = nullptr;
    game::ExitDoor* exitDoor = nullptr;
    game::Door* doors[6] = {};  // classrooms A, B, C, chemistry, washroom, canteen
    eng::GameObject* player = nullptr;
    SchoolCrime crime;  // bodies, closets, the acid, the knife hand
    SchoolHud hud;      // its buttons, for the autopilot's taps
};

void RegisterSchoolLevel();
const SchoolLevel& CurrentSchoolLevel();

}  // namespace content

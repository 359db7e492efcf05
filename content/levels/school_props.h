// school_props.h — the school building: rooms, doors, furniture and the waypoint graph.
//
// Floor plan (x east, z north, metres): the corridor runs from x -20 to 20 between z -6 and 0.
// North of it classrooms A, B, C and the chemistry room (10 × 10 m each, doors at x -15, -5, 5,
// 15 on z 0); south of it the washroom with two closets (door at x -13), the entrance hall
// (open to the corridor, the exit door in its south wall at x 0) and the canteen (door at
// x 13). The hide room is a sealed box west of the school. Each classroom holds twelve desks
// (a "desk"-tagged marker and a "Desk" point of interest each), the canteen twelve seats at
// three tables, the corridor lockers and windows, the hall benches, the washroom sinks, the
// chemistry room its windows, its lab bench and the acid vat's place.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec3

namespace eng {
class Transform;
}

namespace game {
class Door;
class ExitDoor;
struct GameLayers;
}  // namespace game

namespace content {

// Where the crime's furniture stands: the washroom's two closets (centre x, their backs to the
// south wall) and the chemistry room's acid vat. The closets' doors and the acid are added on
// top of them by the crime's builder.
constexpr int SCHOOL_CLOSETS = 2;
constexpr float SCHOOL_CLOSET_X[SCHOOL_CLOSETS] = {-8.9f, -7.5f};
constexpr eng::Vec3 SCHOOL_ACID_AT{18.6f, 0.55f, 2.0f};

struct SchoolBuilding {
    game::Door* doors[6] = {};  // classrooms A, B, C, chemistry, washroom, canteen
    game::ExitDoor* exitDoor = nullptr;
    eng::Transform* hideRoom = nullptr;  // the sealed room's centre
};

// Builds the building and the graph (the manager bakes it when the scene wakes). The doors are
// built shut, so each is linked to its waypoint.
SchoolBuilding BuildSchoolBuilding(const game::GameLayers& layers);

}  // namespace content

/*
 * Lays out the school as boxes at fixed world coordinates and threads a waypoint graph through it.
 * BuildSchoolBuilding runs the steps with one Builder, which carries the layers and the graph's
 * root. The shell comes first, with gaps in its walls; sliding doors fill the narrow gaps, markers
 * follow in a fixed order, and the room builders then place furniture and hang points of interest
 * under those markers. Coordinates are repeated between the steps, so moving a room means changing
 * its walls, door, marker and furniture together.
 */
#include "content/levels/school_props.h"

#include <deque>
#include <initializer_list>

#include "content/levels/level_geometry.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/game_layers.h"
#include "game/interaction/door.h"
#include "game/interaction/exit_door.h"
#include "game/navigation/waypoint_manager.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

constexpr float WALL_H = 3.0f, WALL_T = 0.3f, DOOR_W = 1.6f, DOOR_H = 2.2f;
constexpr float MARKER_Y = 0.5f;  // waypoint markers: above the floor, below every wall's top
// Centres of the four 10-wide rooms north of the corridor, west to east. Doors, room floors and
// markers read this array, but BuildShell repeats the numbers for the wall gaps, so the two must
// change together.
constexpr float ROOM_DOORS_X[4] = {-15, -5, 5, 15};

// One lit material per colour, made once.
const eng::Material& Paint(Color c) {
    // A deque leaves its elements in place as it grows at the end, so references already handed
    // out stay valid; a vector could move them. Lookup is by colour alone, so two constants of
    // equal colour share one material.
    static std::deque<eng::Material> made;
    for (const eng::Material& m : made)
        if (m.color == c) return m;
    made.push_back({"school_paint_" + std::to_string(made.size()), "lit", c});
    return made.back();
}

const Color FLOOR_WOOD = Color::FromBytes(0xC9, 0xA8, 0x7C);
const Color FLOOR_TILE = Color::FromBytes(0xA9, 0xA6, 0x9C);
const Color WALL_CREAM = Color::FromBytes(0xEE, 0xE6, 0xD2);
const Color WALL_TRIM = Color::FromBytes(0xB8, 0x6B, 0x4A);
const Color DOOR_BLUE = Color::FromBytes(0x5A, 0x8C, 0xC8);
const Color EXIT_GREEN = Color::FromBytes(0x3E, 0x8E, 0x5A);
const Color DESK_WOOD = Color::FromBytes(0x9E, 0x72, 0x48);
const Color BOARD_GREEN = Color::FromBytes(0x2F, 0x55, 0x44);
const Color LOCKER_GREY = Color::FromBytes(0x7E, 0x93, 0xA8);
const Color TABLE_WHITE = Color::FromBytes(0xF2, 0xF0, 0xEA);
const Color BENCH_BROWN = Color::FromBytes(0x7A, 0x55, 0x38);
const Color CLOSET_SKY = Color::FromBytes(135, 206, 235);
const Color SINK_WHITE = Color::FromBytes(0xE8, 0xEE, 0xF2);
const Color WINDOW_SKY = Color::FromBytes(0xA8, 0xD4, 0xF0);
const Color VAT_GREEN = Color::FromBytes(0x6E, 0xC0, 0x4A);
const Color LAB_BLACK = Color::FromBytes(0x3A, 0x3A, 0x40);

struct Builder {
    const game::GameLayers& layers;
    eng::Transform* graph;  // the waypoint manager's object

    void Wall(Vec3 center, Vec3 size) {
        SolidBox("Wall", center, size, layers.wall, &Paint(WALL_CREAM));
        // A low skirting strip: it marks where the wall meets the floor.
        VisibleBox("Skirting", nullptr, Vec3(center.x, 0.12f, center.z),
                   Vec3(size.x + 0.04f, 0.24f, size.z + 0.04f), &Paint(WALL_TRIM));
    }
    // A wall along x at `z` from x0 to x1, leaving the listed gaps (centre, width).
    void WallAlongX(float z, float x0, float x1, std::initializer_list<Vec3> gaps) {
        // `from` is where the next stretch of wall starts. Each gap ends a stretch and moves
        // `from` to its far edge, so gaps must be listed in rising x. For the wall at z = 0, with
        // 1.6-wide gaps at -15, -5, 5 and 15, the loop builds -20 to -15.8, -14.2 to -5.8, -4.2 to
        // 4.2 and 5.8 to 14.2, and the line after it adds 15.8 to 20. A gap's y is ignored, and an
        // empty list gives one unbroken wall.
        float from = x0;
        for (const Vec3& g : gaps) {
            const float to = g.x - g.z / 2;
            // A gap that begins at or before `from` leaves nothing to build, so no box of zero or
            // negative width is made.
            if (to > from)
                Wall(Vec3((from + to) / 2, WALL_H / 2, z), Vec3(to - from, WALL_H, WALL_T));
            from = g.x + g.z / 2;
        }
        if (x1 > from) Wall(Vec3((from + x1) / 2, WALL_H / 2, z), Vec3(x1 - from, WALL_H, WALL_T));
    }
    void WallAlongZ(float x, float z0, float z1) {
        Wall(Vec3(x, WALL_H / 2, (z0 + z1) / 2), Vec3(WALL_T, WALL_H, z1 - z0));
    }
    void Furniture(const char* name, Vec3 center, Vec3 size, Color c) {
        SolidBox(name, center, size, layers.enviroment, &Paint(c));
    }
    void Decor(const char* name, Vec3 center, Vec3 size, Color c) {
        VisibleBox(name, nullptr, center, size, &Paint(c));
    }

    // A sliding door in the gap at (x, z), opening along +x into the wall.
    game::Door* SlidingDoor(float x, float z) {
        eng::GameObject* panel =
            SolidBox("Door", Vec3(x, DOOR_H / 2, z), Vec3(DOOR_W, DOOR_H, 0.12f), layers.door,
                     &Paint(DOOR_BLUE));
        auto* door = panel->AddComponent<game::Door>();
        // Both ends are in local space, to match the SetLocalPosition call that opens the doors on
        // the first frame.
        door->closedPosition = panel->transform().localPosition();
        // The panel's width plus 0.1 takes it clear of the doorway: the door at x = -15 fills
        // -15.8 to -14.2 when shut and -14.1 to -12.5 when open. Being 0.12 thick, it fits inside
        // the 0.3 wall, which must run at least 1.7 past the gap on the +x side.
        door->openedPosition = door->closedPosition + Vec3(DOOR_W + 0.1f, 0, 0);
        door->isClosed = true;
        return door;
    }

    eng::Transform* Waypoint(Vec3 at) {
        eng::GameObject* wp = eng::CreateGameObject("Waypoint", graph);
        // The caller's y is dropped so that markers share one height; Poi likewise puts its points
        // on the floor at 0.
        wp->transform().SetPosition(Vec3(at.x, MARKER_Y, at.z));
        return &wp->transform();
    }
    // A point of interest under `wp`: `kindName` names the thing ("Desk", "Bench", ...), the
    // student there faces `headingDeg`.
    void Poi(eng::Transform* wp, const char* kindName, Vec3 at, float headingDeg) {
        eng::GameObject* poi = eng::CreateGameObject(kindName, wp);
        poi->tag = "POI";
        poi->transform().SetPosition(Vec3(at.x, 0, at.z));
        // Heading 0 looks along +z, 90 along +x, 180 along -z and -90 along -x.
        poi->transform().SetRotation(eng::EulerDeg(0, headingDeg, 0));
    }
};

void BuildShell(Builder& b) {
    // Centred at -0.5 and 1 thick, so its top is y = 0, the level that walls and furniture stand
    // on. It reaches 1 past the outer walls' centre lines on each side.
    SolidBox("Floor", Vec3(0, -0.5f, -2), Vec3(42, 1, 26), 0, &Paint(FLOOR_TILE));
    // Wooden floors in the classrooms, drawn just over the tiles.
    for (float x : ROOM_DOORS_X)
        b.Decor("Room Floor", Vec3(x, 0.005f, 5), Vec3(9.7f, 0.01f, 9.7f), FLOOR_WOOD);
    b.WallAlongX(-14, -20, 20, {});
    b.WallAlongX(10, -20, 20, {});
    b.WallAlongZ(-20, -14, 10);
    b.WallAlongZ(20, -14, 10);
    b.WallAlongX(
        0, -20, 20,
        {Vec3(-15, 0, DOOR_W), Vec3(-5, 0, DOOR_W), Vec3(5, 0, DOOR_W), Vec3(15, 0, DOOR_W)});
    // The 1.6-wide gaps at -13 and 13 must match the washroom and canteen doors placed in
    // BuildSchoolBuilding. The 6-wide one, from -3 to 3, joins the hall to the corridor and has no
    // door.
    b.WallAlongX(-6, -20, 20, {Vec3(-13, 0, DOOR_W), Vec3(0, 0, 6), Vec3(13, 0, DOOR_W)});
    for (float x : {-10.0f, 0.0f, 10.0f}) b.WallAlongZ(x, 0, 10);
    for (float x : {-6.0f, 6.0f}) b.WallAlongZ(x, -14, -6);
}

eng::Transform* BuildHideRoom(Builder& b) {
    SolidBox("Hide Room Floor", Vec3(-40, -0.5f, 0), Vec3(9, 1, 9), 0, &Paint(FLOOR_TILE));
    b.WallAlongX(-4, -44, -36, {});
    b.WallAlongX(4, -44, -36, {});
    b.WallAlongZ(-44, -4, 4);
    b.WallAlongZ(-36, -4, 4);
    eng::GameObject* centre = eng::CreateGameObject("Hide Room");
    // The same point as SCHOOL_HIDE_ROOM in school_level.h; the crowd is given both, so they must
    // stay equal.
    centre->transform().SetPosition(Vec3(-40, 0.5f, 0));
    return &centre->transform();
}

// Twelve desks in three rows with an aisle down the middle, facing the board on the north wall.
void BuildClassroom(Builder& b, float x, eng::Transform* node) {
    b.Decor("Board", Vec3(x, 1.6f, 9.8f), Vec3(4.5f, 1.3f, 0.08f), BOARD_GREEN);
    b.Furniture("Teacher Desk", Vec3(x + 2.5f, 0.4f, 8.6f), Vec3(1.6f, 0.8f, 0.7f), DESK_WOOD);
    for (float z : {3.0f, 5.0f, 7.0f}) {
        // With tables 1 wide, the inner columns at -2 and 2 leave 3 units free around `x`, which
        // keeps the line from the door to the room's marker at z = 5 clear.
        for (float dx : {-3.6f, -2.0f, 2.0f, 3.6f}) {
            const Vec3 seat(x + dx, 0, z);
            b.Furniture("Desk Table", Vec3(seat.x, 0.36f, z + 0.55f), Vec3(1.0f, 0.72f, 0.55f),
                        DESK_WOOD);
            eng::GameObject* desk = eng::CreateGameObject("Desk Marker");
            desk->tag = "desk";
            desk->transform().SetPosition(seat);
            b.Poi(node, "Desk", seat, 0);
        }
    }
}

void BuildChemistry(Builder& b, eng::Transform* node) {
    b.Furniture("Lab Bench", Vec3(15, 0.45f, 6), Vec3(5, 0.9f, 1.2f), LAB_BLACK);
    b.Poi(node, "Table Lab", Vec3(13.5f, 0, 5.0f), 0);
    b.Poi(node, "Table Lab", Vec3(16.5f, 0, 5.0f), 0);
    // Where the acid container stands.
    b.Furniture("Acid Vat", SCHOOL_ACID_AT, Vec3(1.1f, 1.1f, 1.1f), VAT_GREEN);
    for (float x : {11.8f, 15.0f, 18.2f}) {
        b.Decor("Window", Vec3(x, 1.7f, 9.82f), Vec3(1.8f, 1.2f, 0.06f), WINDOW_SKY);
        b.Poi(node, "Window", Vec3(x, 0, 9.1f), 0);
    }
}

void BuildCorridor(Builder& b, eng::Transform* const* corridor, eng::Transform* westEnd) {
    // Lockers against the classroom wall between the doors.
    for (int k : {1, 3, 5}) {
        // The same formula as the corridor markers, so each block of lockers hangs its points
        // under the marker at its own x: -10, 0 and 10, midway between the room doors.
        const float x = -15.0f + 5.0f * static_cast<float>(k);
        b.Furniture("Lockers", Vec3(x, 0.9f, -0.45f), Vec3(2.4f, 1.8f, 0.5f), LOCKER_GREY);
        b.Poi(corridor[k], "Locker", Vec3(x - 0.7f, 0, -1.2f), 0);
        b.Poi(corridor[k], "Locker", Vec3(x + 0.7f, 0, -1.2f), 0);
    }
    for (float z : {-1.8f, -4.2f}) {
        b.Decor("Window", Vec3(-19.82f, 1.7f, z), Vec3(0.06f, 1.2f, 1.6f), WINDOW_SKY);
        b.Poi(westEnd, "Window", Vec3(-19.2f, 0, z), -90);
    }
}

void BuildHall(Builder& b, eng::Transform* hall) {
    for (float z : {-8.0f, -10.5f}) {
        b.Furniture("Bench", Vec3(-5.2f, 0.25f, z), Vec3(0.5f, 0.5f, 1.6f), BENCH_BROWN);
        b.Furniture("Bench", Vec3(5.2f, 0.25f, z), Vec3(0.5f, 0.5f, 1.6f), BENCH_BROWN);
        b.Poi(hall, "Bench", Vec3(-4.5f, 0, z), 90);
        b.Poi(hall, "Bench", Vec3(4.5f, 0, z), -90);
    }
}

game::ExitDoor* BuildExit(Builder& b) {
    // The south wall has no gap here: the panel stands against it, its front face at z = -13.68,
    // just proud of the wall's at -13.85.
    eng::GameObject* exit = SolidBox("Exit Door", Vec3(0, 1.2f, -13.78f), Vec3(1.9f, 2.4f, 0.2f),
                                     b.layers.wall, &Paint(EXIT_GREEN));
    b.Decor("Exit Sign", Vec3(0, 2.7f, -13.7f), Vec3(1.0f, 0.3f, 0.08f), VAT_GREEN);
    return exit->AddComponent<game::ExitDoor>();
}

void BuildWashroom(Builder& b, eng::Transform* node) {
    for (float x : {-17.0f, -15.5f, -14.0f}) {
        b.Furniture("Sink", Vec3(x, 0.45f, -13.55f), Vec3(0.9f, 0.9f, 0.5f), SINK_WHITE);
        b.Poi(node, "Sink", Vec3(x, 0, -12.8f), 180);
    }
    // Two closets by the east wall; bodies can be hidden in them.
    for (float x : SCHOOL_CLOSET_X)
        b.Furniture("Closet", Vec3(x, 1.1f, -13.45f), Vec3(1.2f, 2.2f, 0.8f), CLOSET_SKY);
}

// Three tables of four seats; each table's seats belong to the waypoint beside it.
void BuildCanteen(Builder& b, eng::Transform* const* nodes) {
    const float tables[3] = {9.0f, 13.0f, 17.0f};
    for (int t = 0; t < 3; ++t) {
        const float x = tables[t], z = -12.4f;
        b.Furniture("Table", Vec3(x, 0.38f, z), Vec3(1.4f, 0.76f, 1.0f), TABLE_WHITE);
        // Seats lie 1.0 from the table's centre, 0.3 beyond its edge, and the headings turn both
        // sides towards the table.
        b.Poi(nodes[t], "Table", Vec3(x - 1.0f, 0, z + 0.35f), 90);
        b.Poi(nodes[t], "Table", Vec3(x - 1.0f, 0, z - 0.35f), 90);
        b.Poi(nodes[t], "Table", Vec3(x + 1.0f, 0, z + 0.35f), -90);
        b.Poi(nodes[t], "Table", Vec3(x + 1.0f, 0, z - 0.35f), -90);
    }
}

}  // namespace

SchoolBuilding BuildSchoolBuilding(const game::GameLayers& layers) {
    SchoolBuilding out;
    eng::GameObject* graphObj = eng::CreateGameObject("Waypoints");
    Builder b{layers, &graphObj->transform()};
    BuildShell(b);
    out.hideRoom = BuildHideRoom(b);

    // Doors first: the graph finds them when it bakes.
    for (int k = 0; k < 4; ++k) out.doors[k] = b.SlidingDoor(ROOM_DOORS_X[k], 0);
    // The slots follow the order noted at SchoolLevel::doors, which is filled from this array
    // index by index.
    out.doors[4] = b.SlidingDoor(-13, -6);
    out.doors[5] = b.SlidingDoor(13, -6);

    // The graph's markers, in index order: corridor 0-6, hall 7-8, classroom doors 9-12, rooms
    // 13-16, washroom 17-18, canteen 19-22, the corridor's west end 23.
    eng::Transform* corridor[7];
    for (int k = 0; k < 7; ++k) corridor[k] = b.Waypoint(Vec3(-15.0f + 5.0f * k, 0, -3));
    eng::Transform* hall = b.Waypoint(Vec3(0, 0, -9));
    b.Waypoint(Vec3(0, 0, -12.5f));
    eng::Transform* rooms[4];
    // Door markers share x and z with their sliding doors, putting each in the middle of its
    // doorway.
    for (float x : ROOM_DOORS_X) b.Waypoint(Vec3(x, 0, 0));
    for (int k = 0; k < 4; ++k) rooms[k] = b.Waypoint(Vec3(ROOM_DOORS_X[k], 0, 5));
    b.Waypoint(Vec3(-13, 0, -6));
    eng::Transform* washroom = b.Waypoint(Vec3(-13, 0, -10.5f));
    b.Waypoint(Vec3(13, 0, -6));
    eng::Transform* canteenMid = b.Waypoint(Vec3(13, 0, -9.5f));
    eng::Transform* canteenWest = b.Waypoint(Vec3(9, 0, -10));
    eng::Transform* canteenEast = b.Waypoint(Vec3(17, 0, -10));
    eng::Transform* westEnd = b.Waypoint(Vec3(-18.5f, 0, -3));

    for (int k = 0; k < 3; ++k) BuildClassroom(b, ROOM_DOORS_X[k], rooms[k]);
    BuildChemistry(b, rooms[3]);
    BuildCorridor(b, corridor, westEnd);
    BuildHall(b, hall);
    out.exitDoor = BuildExit(b);
    BuildWashroom(b, washroom);
    // Reordered west to east to match the tables at 9, 13 and 17, since the middle marker was
    // created first.
    eng::Transform* canteen[3] = {canteenWest, canteenMid, canteenEast};
    BuildCanteen(b, canteen);

    // Added once the doors, markers and points exist. The mask holds the wall layer alone, so
    // furniture and sliding doors are not in it, while the exit panel, built on that layer, is.
    auto* graph = graphObj->AddComponent<game::WaypointManager>();
    graph->wallLayer = eng::Layers::MaskOf(layers.wall);
    return out;
}

}  // namespace content

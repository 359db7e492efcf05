#include "content/levels/school_props.h"

#include <deque>
#include <initializer_list>

#include "content/levels/level_geometry.h"     // Required for: SolidBox
#include "content/levels/school_dressing.h"    // Required for: SchoolDressing, SchoolPaint
#include "content/levels/school_furniture.h"   // Required for: RoomLook, WallGap, FloorPattern
#include "engine/physics/layers.h"             // Required for: Layers
#include "engine/render/mesh.h"                // Required for: Material
#include "engine/scene/game_object.h"          // Required for: GameObject, CreateGameObject
#include "engine/scene/transform.h"            // Required for: Transform, EulerDeg
#include "game/game_layers.h"                  // Required for: GameLayers
#include "game/interaction/door.h"             // Required for: Door
#include "game/interaction/exit_door.h"        // Required for: ExitDoor
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager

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

const Color FLOOR_TILE = Color::FromBytes(0xA9, 0xA6, 0x9C);
const Color DOOR_WOOD = Color::FromBytes(0xA0, 0x6A, 0x3C);

// Where the rooms' walls run (wall lines, metres) and where their doorways and openings are.
constexpr WallGap CLASS_DOOR[4] = {{-15, DOOR_W}, {-5, DOOR_W}, {5, DOOR_W}, {15, DOOR_W}};
constexpr WallGap CORRIDOR_SOUTH[3] = {{-13, DOOR_W}, {0, 6}, {13, DOOR_W}};
constexpr WallGap WASHROOM_DOOR[1] = {{-13, DOOR_W}};
constexpr WallGap HALL_OPENING[1] = {{0, 6}};
constexpr WallGap CANTEEN_DOOR[1] = {{13, DOOR_W}};

struct Builder {
    const game::GameLayers& layers;
    eng::Transform* graph;  // the waypoint manager's object
    SchoolDressing* dress;  // null once the run's dressing is recorded

    void Wall(Vec3 center, Vec3 size) {
        SolidBox("Wall", center, size, layers.wall,
                 &Paint(SchoolPaintColor(SchoolPaint::OuterWall)));
    }
    // A wall along x at `z` from x0 to x1, leaving the listed gaps (centre, width).
    void WallAlongX(float z, float x0, float x1, std::initializer_list<Vec3> gaps) {
        float from = x0;
        for (const Vec3& g : gaps) {
            const float to = g.x - g.z / 2;
            if (to > from)
                Wall(Vec3((from + to) / 2, WALL_H / 2, z), Vec3(to - from, WALL_H, WALL_T));
            from = g.x + g.z / 2;
        }
        if (x1 > from) Wall(Vec3((from + x1) / 2, WALL_H / 2, z), Vec3(x1 - from, WALL_H, WALL_T));
    }
    void WallAlongZ(float x, float z0, float z1) {
        Wall(Vec3(x, WALL_H / 2, (z0 + z1) / 2), Vec3(WALL_T, WALL_H, z1 - z0));
    }
    // A piece of furniture: its box collides on "Enviroment", its shape is drawn by `draw`.
    void Furniture(const char* name, Vec3 center, Vec3 size,
                   void (*draw)(SchoolDressing&, Vec3, Vec3)) {
        SolidBox(name, center, size, layers.enviroment, nullptr);
        if (dress) draw(*dress, center, size);
    }

    // A sliding door in the gap at (x, z), opening along +x into the wall.
    game::Door* SlidingDoor(float x, float z) {
        eng::GameObject* panel =
            SolidBox("Door", Vec3(x, DOOR_H / 2, z), Vec3(DOOR_W, DOOR_H, 0.12f), layers.door,
                     &Paint(DOOR_WOOD));
        auto* door = panel->AddComponent<game::Door>();
        door->closedPosition = panel->transform().localPosition();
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

// Desks are drawn with their chairs at the seat behind them.
void DeskShape(SchoolDressing& d, Vec3 center, Vec3) {
    DrawStudentDesk(d, center.x, center.z - 0.55f);
}
void TeacherDeskShape(SchoolDressing& d, Vec3 center, Vec3 size) {
    DrawTeacherDesk(d, center, size);
}

void BuildShell(Builder& b) {
    SolidBox("Floor", Vec3(0, -0.5f, -2), Vec3(42, 1, 26), 0, &Paint(FLOOR_TILE));
    b.WallAlongX(-14, -20, 20, {});
    b.WallAlongX(10, -20, 20, {});
    b.WallAlongZ(-20, -14, 10);
    b.WallAlongZ(20, -14, 10);
    b.WallAlongX(
        0, -20, 20,
        {Vec3(-15, 0, DOOR_W), Vec3(-5, 0, DOOR_W), Vec3(5, 0, DOOR_W), Vec3(15, 0, DOOR_W)});
    b.WallAlongX(-6, -20, 20, {Vec3(-13, 0, DOOR_W), Vec3(0, 0, 6), Vec3(13, 0, DOOR_W)});
    for (float x : {-10.0f, 0.0f, 10.0f}) b.WallAlongZ(x, 0, 10);
    for (float x : {-6.0f, 6.0f}) b.WallAlongZ(x, -14, -6);
}

// Each room's floor, paint and trim, the doorways' frames and the yard outside.
void DressRooms(SchoolDressing& d) {
    using P = SchoolPaint;
    const RoomLook classes[3] = {
        {FloorPattern::Planks, P::PlankLight, P::PlankDark, P::ClassWallA, P::ClassDadoA},
        {FloorPattern::Planks, P::PlankLight, P::PlankDark, P::ClassWallB, P::ClassDadoB},
        {FloorPattern::Planks, P::PlankDark, P::PlankLight, P::ClassWallC, P::ClassDadoC},
    };
    for (int k = 0; k < 3; ++k) {
        const float x0 = -20.0f + 10.0f * k;
        DrawRoom(d, x0, x0 + 10, 0, 10, classes[k], {&CLASS_DOOR[k], 1});
    }
    DrawRoom(d, 10, 20, 0, 10,
             {FloorPattern::Linoleum, P::Linoleum, P::LinoleumBorder, P::LabWall, P::LabDado},
             {&CLASS_DOOR[3], 1});
    DrawRoom(d, -20, 20, -6, 0,
             {FloorPattern::Tiles, P::CorridorTileLight, P::CorridorTileDark, P::CorridorWall,
              P::CorridorDado},
             {CORRIDOR_SOUTH, 3, CLASS_DOOR, 4});
    DrawRoom(
        d, -20, -6, -14, -6,
        {FloorPattern::SmallTiles, P::WashTileLight, P::WashTileDark, P::WashWall, P::WashDado},
        {nullptr, 0, WASHROOM_DOOR, 1});
    DrawRoom(d, -6, 6, -14, -6,
             {FloorPattern::Tiles, P::HallTileLight, P::HallTileDark, P::HallWall, P::HallDado},
             {nullptr, 0, HALL_OPENING, 1});
    DrawRoom(d, 6, 20, -14, -6,
             {FloorPattern::BigTiles, P::CanteenTileLight, P::CanteenTileDark, P::CanteenWall,
              P::CanteenDado},
             {nullptr, 0, CANTEEN_DOOR, 1});
    for (const WallGap& g : CLASS_DOOR) DrawDoorFrame(d, g.at, 0, g.width, DOOR_H);
    DrawDoorFrame(d, -13, -6, DOOR_W, DOOR_H);
    DrawDoorFrame(d, 13, -6, DOOR_W, DOOR_H);
    // Windows on the outer walls: three to a classroom, the corridor's ends, the washroom,
    // the hall beside the entrance and the canteen.
    for (float x : {-18.2f, -15.0f, -11.8f, -8.2f, -5.0f, -1.8f, 1.8f, 5.0f, 8.2f})
        DrawWindow(d, x, 10, 0, -1, 1.8f);
    for (float z : {2.5f, 7.5f}) DrawWindow(d, -20, z, 1, 0, 1.8f);
    for (float z : {4.6f, 7.8f}) DrawWindow(d, 20, z, -1, 0, 1.8f);
    for (float z : {-1.8f, -4.2f}) {
        DrawWindow(d, -20, z, 1, 0, 1.6f);
        DrawWindow(d, 20, z, -1, 0, 1.6f);
    }
    DrawWindow(d, -20, -7.2f, 1, 0, 1.2f);
    for (float x : {-3.6f, 3.6f}) DrawWindow(d, x, -14, 0, 1, 1.4f);
    for (float z : {-8.5f, -11.5f}) DrawWindow(d, 20, z, -1, 0, 1.8f);
    for (float x : {11.0f, 15.0f, 19.0f}) DrawWindow(d, x, -14, 0, 1, 1.4f);
    DrawSchoolyard(d);
}

// The sealed room is never seen: it collides and is not drawn (nor does it widen the level's
// shadow map).
eng::Transform* BuildHideRoom(Builder& b) {
    SolidBox("Hide Room Floor", Vec3(-40, -0.5f, 0), Vec3(9, 1, 9), 0, nullptr);
    const auto wall = [&](Vec3 center, Vec3 size) {
        SolidBox("Wall", center, size, b.layers.wall, nullptr);
    };
    wall(Vec3(-40, WALL_H / 2, -4), Vec3(8, WALL_H, WALL_T));
    wall(Vec3(-40, WALL_H / 2, 4), Vec3(8, WALL_H, WALL_T));
    wall(Vec3(-44, WALL_H / 2, 0), Vec3(WALL_T, WALL_H, 8));
    wall(Vec3(-36, WALL_H / 2, 0), Vec3(WALL_T, WALL_H, 8));
    eng::GameObject* centre = eng::CreateGameObject("Hide Room");
    centre->transform().SetPosition(Vec3(-40, 0.5f, 0));
    return &centre->transform();
}

// Twelve desks in three rows with an aisle down the middle, facing the board on the north wall.
void BuildClassroom(Builder& b, float x, eng::Transform* node, int salt) {
    if (b.dress) DrawBlackboard(*b.dress, x, 10, salt);
    b.Furniture("Teacher Desk", Vec3(x + 2.5f, 0.4f, 8.6f), Vec3(1.6f, 0.8f, 0.7f),
                TeacherDeskShape);
    for (float z : {3.0f, 5.0f, 7.0f}) {
        for (float dx : {-3.6f, -2.0f, 2.0f, 3.6f}) {
            const Vec3 seat(x + dx, 0, z);
            b.Furniture("Desk Table", Vec3(seat.x, 0.36f, z + 0.55f), Vec3(1.0f, 0.72f, 0.55f),
                        DeskShape);
            eng::GameObject* desk = eng::CreateGameObject("Desk Marker");
            desk->tag = "desk";
            desk->transform().SetPosition(seat);
            b.Poi(node, "Desk", seat, 0);
        }
    }
}

void BuildChemistry(Builder& b, eng::Transform* node) {
    b.Furniture("Lab Bench", Vec3(15, 0.45f, 6), Vec3(5, 0.9f, 1.2f), DrawLabBench);
    b.Poi(node, "Table Lab", Vec3(13.5f, 0, 5.0f), 0);
    b.Poi(node, "Table Lab", Vec3(16.5f, 0, 5.0f), 0);
    // Where the acid container stands.
    b.Furniture("Acid Vat", SCHOOL_ACID_AT, Vec3(1.1f, 1.1f, 1.1f), DrawAcidBench);
    for (float x : {11.8f, 15.0f, 18.2f}) {
        if (b.dress) DrawWindow(*b.dress, x, 10, 0, -1, 1.8f);
        b.Poi(node, "Window", Vec3(x, 0, 9.1f), 0);
    }
}

void BuildCorridor(Builder& b, eng::Transform* const* corridor, eng::Transform* westEnd) {
    // Lockers against the classroom wall between the doors.
    for (int k : {1, 3, 5}) {
        const float x = -15.0f + 5.0f * static_cast<float>(k);
        SolidBox("Lockers", Vec3(x, 0.9f, -0.45f), Vec3(2.4f, 1.8f, 0.5f), b.layers.enviroment,
                 nullptr);
        if (b.dress) DrawLockers(*b.dress, Vec3(x, 0.9f, -0.45f), Vec3(2.4f, 1.8f, 0.5f), k / 2);
        b.Poi(corridor[k], "Locker", Vec3(x - 0.7f, 0, -1.2f), 0);
        b.Poi(corridor[k], "Locker", Vec3(x + 0.7f, 0, -1.2f), 0);
    }
    for (float z : {-1.8f, -4.2f}) b.Poi(westEnd, "Window", Vec3(-19.2f, 0, z), -90);
}

void BuildHall(Builder& b, eng::Transform* hall) {
    for (float z : {-8.0f, -10.5f}) {
        b.Furniture("Bench", Vec3(-5.2f, 0.25f, z), Vec3(0.5f, 0.5f, 1.6f), DrawHallBench);
        b.Furniture("Bench", Vec3(5.2f, 0.25f, z), Vec3(0.5f, 0.5f, 1.6f), DrawHallBench);
        b.Poi(hall, "Bench", Vec3(-4.5f, 0, z), 90);
        b.Poi(hall, "Bench", Vec3(4.5f, 0, z), -90);
    }
}

game::ExitDoor* BuildExit(Builder& b) {
    const Vec3 at(0, 1.2f, -13.78f), size(1.9f, 2.4f, 0.2f);
    eng::GameObject* exit = SolidBox("Exit Door", at, size, b.layers.wall, nullptr);
    if (b.dress) DrawExit(*b.dress, at, size);
    return exit->AddComponent<game::ExitDoor>();
}

void BuildWashroom(Builder& b, eng::Transform* node) {
    for (float x : {-17.0f, -15.5f, -14.0f}) {
        b.Furniture("Sink", Vec3(x, 0.45f, -13.55f), Vec3(0.9f, 0.9f, 0.5f), DrawSink);
        b.Poi(node, "Sink", Vec3(x, 0, -12.8f), 180);
    }
    // Stalls in the west corner, their block colliding as one.
    SolidBox("Stalls", Vec3(-19.3f, 1.0f, -10.6f), Vec3(1.1f, 2.0f, 4.2f), b.layers.enviroment,
             nullptr);
    if (b.dress) DrawStalls(*b.dress, -20, -12.7f, -8.5f, 3);
    // Two closets by the east wall; bodies can be hidden in them.
    for (float x : SCHOOL_CLOSET_X)
        b.Furniture("Closet", Vec3(x, 1.1f, -13.45f), Vec3(1.2f, 2.2f, 0.8f), DrawWardrobe);
}

// Three tables of four seats; each table's seats belong to the waypoint beside it.
void BuildCanteen(Builder& b, eng::Transform* const* nodes) {
    const float tables[3] = {9.0f, 13.0f, 17.0f};
    for (int t = 0; t < 3; ++t) {
        const float x = tables[t], z = -12.4f;
        b.Furniture("Table", Vec3(x, 0.38f, z), Vec3(1.4f, 0.76f, 1.0f), DrawCanteenTable);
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
    SchoolDressing& dressing = SchoolDressingCache();
    Builder b{layers, &graphObj->transform(), dressing.finished() ? nullptr : &dressing};
    BuildShell(b);
    if (b.dress) DressRooms(*b.dress);
    out.hideRoom = BuildHideRoom(b);

    // Doors first: the graph finds them when it bakes.
    for (int k = 0; k < 4; ++k) out.doors[k] = b.SlidingDoor(ROOM_DOORS_X[k], 0);
    out.doors[4] = b.SlidingDoor(-13, -6);
    out.doors[5] = b.SlidingDoor(13, -6);

    // The graph's markers, in index order: corridor 0-6, hall 7-8, classroom doors 9-12, rooms
    // 13-16, washroom 17-18, canteen 19-22, the corridor's west end 23.
    eng::Transform* corridor[7];
    for (int k = 0; k < 7; ++k) corridor[k] = b.Waypoint(Vec3(-15.0f + 5.0f * k, 0, -3));
    eng::Transform* hall = b.Waypoint(Vec3(0, 0, -9));
    b.Waypoint(Vec3(0, 0, -12.5f));
    eng::Transform* rooms[4];
    for (float x : ROOM_DOORS_X) b.Waypoint(Vec3(x, 0, 0));
    for (int k = 0; k < 4; ++k) rooms[k] = b.Waypoint(Vec3(ROOM_DOORS_X[k], 0, 5));
    b.Waypoint(Vec3(-13, 0, -6));
    eng::Transform* washroom = b.Waypoint(Vec3(-13, 0, -10.5f));
    b.Waypoint(Vec3(13, 0, -6));
    eng::Transform* canteenMid = b.Waypoint(Vec3(13, 0, -9.5f));
    eng::Transform* canteenWest = b.Waypoint(Vec3(9, 0, -10));
    eng::Transform* canteenEast = b.Waypoint(Vec3(17, 0, -10));
    eng::Transform* westEnd = b.Waypoint(Vec3(-18.5f, 0, -3));

    for (int k = 0; k < 3; ++k) BuildClassroom(b, ROOM_DOORS_X[k], rooms[k], k * 5 + 1);
    BuildChemistry(b, rooms[3]);
    BuildCorridor(b, corridor, westEnd);
    BuildHall(b, hall);
    out.exitDoor = BuildExit(b);
    BuildWashroom(b, washroom);
    eng::Transform* canteen[3] = {canteenWest, canteenMid, canteenEast};
    BuildCanteen(b, canteen);

    if (b.dress) b.dress->Finish();
    dressing.Show();

    auto* graph = graphObj->AddComponent<game::WaypointManager>();
    graph->wallLayer = eng::Layers::MaskOf(layers.wall);
    return out;
}

}  // namespace content

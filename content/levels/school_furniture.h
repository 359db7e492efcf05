// school_furniture.h — the shapes of the school's rooms and furniture, drawn into the dressing.
//
// Each function draws one thing where the building's layout puts it; none adds a collider
// (the layout keeps its plain boxes for that). Positions are world metres, x east, z north;
// a heading in degrees turns a piece about the vertical (0 faces +z).
#pragma once

#include "content/levels/school_dressing.h"  // Required for: SchoolDressing, SchoolPaint

namespace content {

// A room's look: its floor pattern, wall and dado paints.
enum class FloorPattern : uint8_t { Tiles, Planks, Linoleum, SmallTiles, BigTiles };
struct RoomLook {
    FloorPattern floor;
    SchoolPaint tileA, tileB;  // the floor's two tones
    SchoolPaint wall, dado;
};

// A gap in one side of a room: its centre along that side and its width.
struct WallGap {
    float at;
    float width;
};
struct RoomSides {
    const WallGap* south = nullptr;
    int southCount = 0;
    const WallGap* north = nullptr;
    int northCount = 0;
    const WallGap* west = nullptr;
    int westCount = 0;
    const WallGap* east = nullptr;
    int eastCount = 0;
};

// The floor and the painted inner faces of a room between the wall lines x0..x1, z0..z1.
void DrawRoom(SchoolDressing& d, float x0, float x1, float z0, float z1, const RoomLook& look,
              const RoomSides& gaps);
// A door frame round a doorway of `width` in a wall along x at `z` (`alongZ`: a wall along z at
// x = `z`), leaving the band above it clear for a name plate.
void DrawDoorFrame(SchoolDressing& d, float x, float z, float width, float height);
// A window on an outer wall: centre at (x, z) on the wall line, `normalX/Z` pointing into the
// room, `width` along the wall.
void DrawWindow(SchoolDressing& d, float x, float z, float normalX, float normalZ, float width);

void DrawStudentDesk(SchoolDressing& d, float seatX, float seatZ);
void DrawChair(SchoolDressing& d, float x, float z, float headingDeg);
void DrawTeacherDesk(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
void DrawBlackboard(SchoolDressing& d, float x, float z, int salt);
void DrawLockers(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size, int salt);
void DrawWardrobe(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
void DrawLabBench(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
void DrawAcidBench(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
void DrawCanteenTable(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
void DrawHallBench(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
void DrawSink(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
// Toilet stalls against the west wall of the washroom, from z0 to z1.
void DrawStalls(SchoolDressing& d, float wallX, float z0, float z1, int count);
// The double entrance doors over the exit's box and the lit sign above them.
void DrawExit(SchoolDressing& d, eng::Vec3 center, eng::Vec3 size);
// The schoolyard round the building: ground, paths, a fence and trees.
void DrawSchoolyard(SchoolDressing& d);

}  // namespace content

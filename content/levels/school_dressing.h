// school_dressing.h — what the school is drawn as: painted rooms, furniture, windows, the yard.
//
// The building's colliders stay plain boxes (school_props); what the player sees is built here
// from small boxes and shapes merged into one mesh per paint and per cell of a grid over the
// school, what stands apart from what lies flat on the floor, so the renderer leaves out the
// cells outside the view. The pieces are recorded once, the first time the school is built,
// and kept for the run (no random numbers: the look is the same in every run and the game's
// seeded sequence does not depend on it). Each room has its floor, wall colour, dado and trim;
// the outer walls windows, the doorways frames with a clear band above them for the room's
// name plate; the furniture its shape (desks with chairs, boards with chalk writing, lockers,
// wardrobes, the chemistry bench, canteen tables with benches, stalls and sinks); outside,
// a schoolyard and its fence.
#pragma once

#include <vector>

#include "engine/core/color.h"   // Required for: Color
#include "engine/core/mathf.h"   // Required for: Vec3
#include "engine/render/mesh.h"  // Required for: Mesh

namespace content {

// The paints the dressing uses; each is one lit material.
enum class SchoolPaint : uint8_t {
    OuterWall,
    WallTop,
    Trim,
    HallWall,
    HallDado,
    HallTileLight,
    HallTileDark,
    CorridorWall,
    CorridorDado,
    CorridorTileLight,
    CorridorTileDark,
    ClassWallA,
    ClassDadoA,
    ClassWallB,
    ClassDadoB,
    ClassWallC,
    ClassDadoC,
    PlankLight,
    PlankDark,
    LabWall,
    LabDado,
    Linoleum,
    LinoleumBorder,
    WashWall,
    WashDado,
    WashTileLight,
    WashTileDark,
    CanteenWall,
    CanteenDado,
    CanteenTileLight,
    CanteenTileDark,
    DeskWood,
    ChairWood,
    DarkWood,
    Metal,
    Chrome,
    Board,
    Chalk,
    LockerBlue,
    LockerTeal,
    LockerVent,
    Wardrobe,
    LabTop,
    LabCabinet,
    Glass,
    Hazard,
    HazardMark,
    Porcelain,
    Mirror,
    Stall,
    TableTop,
    WindowFrame,
    Daylight,
    SunPatch,
    ExitGreen,
    ExitSignLight,
    DoorGlass,
    Grass,
    Asphalt,
    Path,
    Fence,
    Trunk,
    Leaves,
    Count
};

// Colour of each paint.
eng::Color SchoolPaintColor(SchoolPaint p);

// The recorded pieces: one mesh per paint, cell and standing/lying.
class SchoolDressing {
public:
    static constexpr int GRID_X = 4, GRID_Z = 3;       // cells over the building
    static constexpr int CELLS = GRID_X * GRID_Z + 1;  // the last: the yard outside

    // An axis-aligned box of `size` centred at `center`.
    void Box(SchoolPaint p, eng::Vec3 center, eng::Vec3 size);
    // A box standing on `base` (centre of its bottom).
    void Block(SchoolPaint p, eng::Vec3 base, eng::Vec3 size) {
        Box(p, base + eng::Vec3(0, size.y * 0.5f, 0), size);
    }
    // An upright cylinder (`sides` faces) or cone (`taper` 0) standing on `base`.
    void Column(SchoolPaint p, eng::Vec3 base, float diameter, float height, int sides,
                float taper = 1.0f);
    // An ellipsoid around `center`.
    void Lump(SchoolPaint p, eng::Vec3 center, eng::Vec3 size, int slices = 6);

    // Gives back the room the merges grew into; called once all pieces are in.
    void Finish();
    // Adds the scene objects that draw the pieces (every time the school is built).
    void Show() const;

    bool finished() const { return finished_; }
    size_t vertexCount() const;

private:
    void Merge(SchoolPaint p, const eng::Mesh& piece);

    eng::Mesh meshes_[static_cast<int>(SchoolPaint::Count)][CELLS][2];
    bool finished_ = false;
};

// The run's dressing (empty until the school is first built).
SchoolDressing& SchoolDressingCache();

// A repeatable value in [0, 1) for index `i` (the dressing's variety, never the game's
// random generator).
float DressingHash(int i, int salt);

}  // namespace content

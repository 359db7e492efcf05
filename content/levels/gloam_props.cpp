// gloam_props.cpp — the arena's geometry, merged per material.
#include "content/levels/gloam_props.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/characters/body_parts.h"  // Required for: BodyPart, PartOutput, PartShape
#include "content/levels/level_geometry.h"  // Required for: SolidBox
#include "content/placeholder_art.h"      // Required for: WallMaterial, RockMaterial, StoneMaterial
#include "engine/core/rotation.h"         // Required for: AngleAxisDeg
#include "engine/render/mesh_renderer.h"  // Required for: MeshRenderer
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject
#include "game/game_layers.h"             // Required for: GameLayers

namespace content {

using eng::Vec3;

namespace {

// The arena's extent: the inner faces of its walls.
constexpr float WEST = -38.0f, EAST = 0.0f, NORTH = -28.0f, SOUTH = -68.0f;
constexpr float WALL_HEIGHT = 4.0f;
constexpr float GATE_Z = -48.69f;  // the middle of the gates' spawn range
constexpr float GATE_HALF_WIDTH = 4.6f;

// A repeatable value in [0, 1) for index `i` (no engine random numbers: the game's seeded
// sequence must not depend on the level's decoration).
float Hash01(int i, int salt) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

enum Surface { STONE, DARK_STONE, MOSS, ROCK, WOOD, IRON, FLAME, GATE, SURFACES };

// Which layer a piece's collider goes on; floor dressing (flagstones, the dais, moss and
// gravel, all lower than FLOOR_DRESSING_TOP) is walked over and gets none.
enum class Solid { NONE, WALL, SCENERY };

constexpr float FLOOR_DRESSING_TOP = 0.4f;  // metres; the camera's sphere stays above this

struct SolidPiece {
    Vec3 center;  // of the piece's bounding box
    Vec3 size;    // its extent on each axis
    Solid layer;
};

// The dressing is merged per material and per cell of a grid over the arena, apart for what
// stands and what lies flat on the floor, so the renderer can leave out the cells outside the
// view and draw the rest nearest first, the flat ones after what stands.
constexpr int GRID = 3;  // cells along x and along z
constexpr int CELLS = GRID * GRID;

int CellOf(Vec3 p) {
    const auto along = [](float v, float lo, float hi) {
        return std::clamp(static_cast<int>((v - lo) / (hi - lo) * GRID), 0, GRID - 1);
    };
    return along(p.z, SOUTH, NORTH) * GRID + along(p.x, WEST, EAST);
}

struct Pieces {
    eng::Mesh meshes[SURFACES][CELLS][2];  // [surface][cell][0 standing, 1 lying on the floor]
    std::vector<SolidPiece> solids;        // one box per drawn piece that stands off the floor
    Solid solid = Solid::NONE;             // the collider layer of the pieces added next

    void Add(Surface s, const BodyPart& part, const eng::Mat4& placement = eng::Mat4(1.0f)) {
        PartOutput out;
        out.placement = placement;
        eng::Mesh piece;
        AppendPart(piece, part, out);
        if (piece.positions.empty()) return;
        Vec3 lo = piece.positions[0], hi = lo;
        for (const Vec3& v : piece.positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        RecordSolid(lo, hi);
        const bool lying = hi.y < FLOOR_DRESSING_TOP;
        Merge(meshes[s][CellOf((lo + hi) * 0.5f)][lying ? 1 : 0], piece);
    }
    static void Merge(eng::Mesh& into, const eng::Mesh& piece) {
        const auto first = static_cast<uint32_t>(into.positions.size());
        into.positions.insert(into.positions.end(), piece.positions.begin(), piece.positions.end());
        into.normals.insert(into.normals.end(), piece.normals.begin(), piece.normals.end());
        into.uvs.insert(into.uvs.end(), piece.uvs.begin(), piece.uvs.end());
        for (uint32_t i : piece.indices) into.indices.push_back(first + i);
    }
    // The piece's collider: the box around every vertex it adds, so what is drawn is what the
    // player and the camera bump into.
    void RecordSolid(Vec3 lo, Vec3 hi) {
        if (solid == Solid::NONE || hi.y < FLOOR_DRESSING_TOP) return;
        solids.push_back({(lo + hi) * 0.5f, hi - lo, solid});
    }
    // A box standing on `base` (centre of its bottom), `size` across, turned `yaw` degrees.
    void Block(Surface s, Vec3 base, Vec3 size, float yaw = 0.0f, float taper = 1.0f) {
        const eng::Mat4 m = glm::translate(eng::Mat4(1.0f), base) *
                            glm::mat4_cast(eng::AngleAxisDeg(yaw, Vec3(0, 1, 0)));
        Add(s,
            {"", PartShape::Box, Vec3(0), Vec3(0, size.y, 0), Vec3(size.x, 0, size.z), taper,
             eng::WHITE, 4, LOD_ALL},
            m);
    }
    void Column(Surface s, Vec3 base, float diameter, float height, int sides, float taper = 1.0f) {
        Add(s, {"", PartShape::Cylinder, base, base + Vec3(0, height, 0),
                Vec3(diameter, 0, diameter), taper, eng::WHITE, sides, LOD_ALL});
    }
    void Lump(Surface s, Vec3 center, Vec3 size, int slices = 6) {
        Add(s, {"", PartShape::Ellipsoid, center, Vec3(0), size, 1, eng::WHITE, slices, LOD_ALL});
    }
};

const eng::Material* SurfaceMaterial(Surface s) {
    switch (s) {
        case STONE:
            return &StoneMaterial();
        case DARK_STONE:
            return &DarkStoneMaterial();
        case MOSS:
            return &MossMaterial();
        case ROCK:
            return &RockMaterial();
        case WOOD:
            return &WoodMaterial();
        case IRON:
            return &IronMaterial();
        case FLAME:
            return &FlameMaterial();
        case GATE:
            return &GateMaterial();
        case SURFACES:
            break;
    }
    return &StoneMaterial();
}

// A plaza of flagstones in rings around the dais, two tones, each stone a little uneven.
void Flagstones(Pieces& p, Vec3 center) {
    int i = 0;
    constexpr float STEP = 1.25f;  // metres from stone to stone
    for (int x = -10; x <= 10; ++x) {
        for (int z = -10; z <= 10; ++z, ++i) {
            const float r = STEP * std::sqrt(static_cast<float>(x * x + z * z));
            if (r > 11.5f || r < 3.0f) continue;
            if (r > 8.0f && Hash01(i, 1) < (r - 8.0f) / 4.0f) continue;  // the edge crumbles away
            const Vec3 at = center + Vec3(STEP * x + 0.1f * (Hash01(i, 2) - 0.5f), -0.04f,
                                          STEP * z + 0.1f * (Hash01(i, 3) - 0.5f));
            const float h = 0.045f + 0.02f * Hash01(i, 4);  // tops at most 2.5 cm above the floor
            p.Block(Hash01(i, 5) < 0.3f ? DARK_STONE : STONE, at,
                    Vec3(1.12f, h, 1.12f) * (0.93f + 0.07f * Hash01(i, 6)),
                    5.0f * (Hash01(i, 7) - 0.5f), 0.95f);
        }
    }
}

// The dais: an octagon of dark stone, a lighter rim and glowing rune stones set flush.
void Dais(Pieces& p, Vec3 center) {
    const Vec3 c(center.x, -0.02f, center.z);
    p.Column(DARK_STONE, c, 6.4f, 0.08f, 8);
    p.Column(STONE, c + Vec3(0, 0.001f, 0), 4.2f, 0.09f, 8);
    p.Column(DARK_STONE, c + Vec3(0, 0.002f, 0), 3.6f, 0.1f, 8);
    for (int k = 0; k < 8; ++k) {
        const float a = eng::PI * 2.0f * k / 8.0f + eng::PI / 8.0f;
        p.Block(FLAME, c + Vec3(2.55f * std::sin(a), 0, 2.55f * std::cos(a)),
                Vec3(0.5f, 0.1f, 0.18f), a * eng::RAD2DEG);
    }
}

// Moss and gravel along the walls and in the corners.
void GroundCover(Pieces& p) {
    for (int i = 0; i < 46; ++i) {
        const float t = Hash01(i, 11);
        const int side = i % 4;
        const float along =
            side < 2 ? WEST + 1 + t * (EAST - WEST - 2) : SOUTH + 1 + t * (NORTH - SOUTH - 2);
        const float in = 0.8f + 3.5f * Hash01(i, 12) * Hash01(i, 13);
        Vec3 at = side == 0   ? Vec3(along, 0, NORTH - in)
                  : side == 1 ? Vec3(along, 0, SOUTH + in)
                  : side == 2 ? Vec3(WEST + in, 0, along)
                              : Vec3(EAST - in, 0, along);
        if (std::abs(at.z - GATE_Z) < GATE_HALF_WIDTH + 1 && side >= 2) continue;  // gates clear
        const float s = 1.0f + 2.5f * Hash01(i, 14);
        p.Lump(MOSS, at, Vec3(s, 0.05f, s * (0.5f + 0.5f * Hash01(i, 15))), 7);
        for (int g = 0; g < 3; ++g) {
            const float gs = 0.15f + 0.3f * Hash01(i * 3 + g, 16);
            p.Lump(ROCK,
                   at + Vec3(1.4f * (Hash01(i * 3 + g, 17) - 0.5f), 0.3f * gs,
                             1.4f * (Hash01(i * 3 + g, 18) - 0.5f)),
                   Vec3(gs * 1.3f, gs * 0.8f, gs), 5);
        }
    }
}

// Buttresses along the walls and merlons on top, leaving the gates open.
void WallTrim(Pieces& p) {
    p.solid = Solid::WALL;
    auto gateGap = [](float z) { return std::abs(z - GATE_Z) < GATE_HALF_WIDTH + 0.8f; };
    for (float x = WEST + 3.0f; x < EAST - 2.0f; x += 6.0f) {
        p.Block(DARK_STONE, Vec3(x, 0, NORTH - 0.2f), Vec3(1.2f, WALL_HEIGHT + 0.4f, 0.6f));
        p.Block(DARK_STONE, Vec3(x, 0, SOUTH + 0.2f), Vec3(1.2f, WALL_HEIGHT + 0.4f, 0.6f));
    }
    for (float z = SOUTH + 3.0f; z < NORTH - 2.0f; z += 6.0f) {
        if (gateGap(z)) continue;
        p.Block(DARK_STONE, Vec3(WEST + 0.2f, 0, z), Vec3(0.6f, WALL_HEIGHT + 0.4f, 1.2f));
        p.Block(DARK_STONE, Vec3(EAST - 0.2f, 0, z), Vec3(0.6f, WALL_HEIGHT + 0.4f, 1.2f));
    }
    for (float x = WEST; x <= EAST; x += 1.6f) {
        p.Block(STONE, Vec3(x, WALL_HEIGHT, NORTH + 0.5f), Vec3(0.8f, 0.6f, 1.0f));
        p.Block(STONE, Vec3(x, WALL_HEIGHT, SOUTH - 0.5f), Vec3(0.8f, 0.6f, 1.0f));
    }
    for (float z = SOUTH; z <= NORTH; z += 1.6f) {
        p.Block(STONE, Vec3(WEST - 0.5f, WALL_HEIGHT, z), Vec3(1.0f, 0.6f, 0.8f));
        p.Block(STONE, Vec3(EAST + 0.5f, WALL_HEIGHT, z), Vec3(1.0f, 0.6f, 0.8f));
    }
}

// A brazier: a three-legged iron stand, a bowl, and a flame.
void Brazier(Pieces& p, Vec3 base) {
    for (int k = 0; k < 3; ++k) {
        const float a = eng::PI * 2.0f * k / 3.0f;
        const Vec3 foot = base + Vec3(0.35f * std::sin(a), 0, 0.35f * std::cos(a));
        p.Add(IRON, {"", PartShape::Cylinder, foot, base + Vec3(0, 0.9f, 0), Vec3(0.07f, 0, 0.07f),
                     1.0f, eng::WHITE, 4, LOD_ALL});
    }
    p.Column(IRON, base + Vec3(0, 0.85f, 0), 0.45f, 0.3f, 8, 1.9f);
    p.Column(FLAME, base + Vec3(0, 1.1f, 0), 0.6f, 0.55f, 6, 0.0f);
    p.Add(FLAME,
          {"", PartShape::Cylinder, base + Vec3(0.12f, 1.1f, 0.05f), base + Vec3(0.05f, 1.9f, 0.0f),
           Vec3(0.3f, 0, 0.3f), 0.0f, eng::WHITE, 5, LOD_ALL});
}

// A gate in the west (side −1) or east (side 1) wall: an arch of two pillars and a lintel over
// a barred wooden door, braziers to each side.
void Gate(Pieces& p, float wallX, float side) {
    const float inward = -side;  // toward the arena's middle
    for (float dz : {-GATE_HALF_WIDTH, GATE_HALF_WIDTH}) {
        p.Block(STONE, Vec3(wallX + inward * 0.4f, 0, GATE_Z + dz), Vec3(1.3f, 5.2f, 1.3f));
        p.Block(DARK_STONE, Vec3(wallX + inward * 0.4f, 5.2f, GATE_Z + dz), Vec3(1.6f, 0.4f, 1.6f));
    }
    p.Block(STONE, Vec3(wallX + inward * 0.35f, 4.6f, GATE_Z),
            Vec3(1.1f, 0.8f, 2 * GATE_HALF_WIDTH + 1.0f), 0.0f, 1.0f);
    p.Block(GATE, Vec3(wallX + inward * 0.05f, 0, GATE_Z),
            Vec3(0.25f, 4.3f, 2 * GATE_HALF_WIDTH - 1.2f));
    for (float z = GATE_Z - GATE_HALF_WIDTH + 1.0f; z < GATE_Z + GATE_HALF_WIDTH - 0.5f; z += 0.8f)
        p.Block(IRON, Vec3(wallX + inward * 0.2f, 0, z), Vec3(0.1f, 4.3f, 0.1f));
    for (float y : {1.2f, 2.8f})
        p.Block(IRON, Vec3(wallX + inward * 0.21f, y, GATE_Z),
                Vec3(0.1f, 0.14f, 2 * GATE_HALF_WIDTH - 1.4f));
}

Vec3 BrazierPlace(float wallX, float side, float dz) {
    return Vec3(wallX - side * 1.6f, 0, GATE_Z + dz);
}

// The old pillars become columns with a base and a capital; the rocks boulder clusters.
void Column(Pieces& p, Vec3 base) {
    p.Block(DARK_STONE, base, Vec3(1.9f, 0.35f, 1.9f));
    p.Column(STONE, base + Vec3(0, 0.35f, 0), 1.45f, 2.35f, 8, 0.9f);
    p.Block(DARK_STONE, base + Vec3(0, 2.7f, 0), Vec3(1.8f, 0.35f, 1.8f), 0.0f, 1.12f);
}

void Boulders(Pieces& p, Vec3 center, Vec3 size, int salt) {
    p.Lump(ROCK, center + Vec3(0, 0.1f * size.y, 0), Vec3(size.x, 1.5f * size.y, size.z) * 0.85f,
           6);
    for (int k = 0; k < 3; ++k) {
        const float a = eng::PI * 2.0f * (k + Hash01(k, salt)) / 3.0f;
        const float s = 0.35f + 0.25f * Hash01(k, salt + 1);
        p.Lump(ROCK,
               center +
                   Vec3(0.45f * size.x * std::sin(a), -0.3f * size.y, 0.45f * size.z * std::cos(a)),
               Vec3(size.x, size.y * 1.4f, size.z) * s, 5);
    }
}

struct Obstacle {
    Vec3 center;
    Vec3 size;
};

// Where the two pillars and the two rocks stand, and their rough size.
constexpr Obstacle FIELD_PILLARS[] = {{{-27, 1.5f, -38}, {1.5f, 3, 1.5f}},
                                      {{-11, 1.5f, -38}, {1.5f, 3, 1.5f}}};
constexpr Obstacle FIELD_ROCKS[] = {{{-26, 0.6f, -60}, {3, 1.2f, 2}},
                                    {{-9, 0.6f, -58}, {2.5f, 1.2f, 2.5f}}};

const Pieces& ArenaPieces(Vec3 bossSpawn) {
    static const Pieces pieces = [bossSpawn] {
        Pieces p;
        Flagstones(p, bossSpawn);
        Dais(p, bossSpawn);
        GroundCover(p);
        WallTrim(p);
        p.solid = Solid::SCENERY;
        Gate(p, WEST, -1.0f);
        Gate(p, EAST, 1.0f);
        for (float side : {-1.0f, 1.0f})
            for (float dz : {-GATE_HALF_WIDTH - 1.6f, GATE_HALF_WIDTH + 1.6f})
                Brazier(p, BrazierPlace(side < 0 ? WEST : EAST, side, dz));
        for (const Obstacle& o : FIELD_PILLARS) Column(p, Vec3(o.center.x, 0, o.center.z));
        int salt = 30;
        for (const Obstacle& o : FIELD_ROCKS)
            Boulders(p, Vec3(o.center.x, 0.35f, o.center.z), o.size, salt += 7);
        p.solid = Solid::NONE;
        for (int i = 0; i < SURFACES; ++i) {
            for (int c = 0; c < CELLS; ++c) {
                for (int lying = 0; lying < 2; ++lying) {
                    eng::Mesh& m = p.meshes[i][c][lying];
                    m.name = "gloam_" + std::to_string(i) + "_" + std::to_string(c) +
                             (lying ? "_flat" : "");
                    // Kept for the run: the room the merges grew into is given back.
                    m.positions.shrink_to_fit();
                    m.normals.shrink_to_fit();
                    m.uvs.shrink_to_fit();
                    m.indices.shrink_to_fit();
                }
            }
        }
        return p;
    }();
    return pieces;
}

// The floor's top face cut into square cells of this many metres: small enough that the fog,
// worked out at the corners where the renderer chooses that, looks as it does per pixel.
constexpr float FLOOR_CELL = 2.0f;

// The floor's top face (at the top of the box of `size` around `center`) as one grid mesh,
// made once and kept for the run.
const eng::Mesh& FloorGridMesh(Vec3 center, Vec3 size) {
    static const eng::Mesh grid = [&] {
        eng::Mesh m;
        m.name = "gloam_floor";
        const int nx = std::max(static_cast<int>(std::ceil(size.x / FLOOR_CELL)), 1);
        const int nz = std::max(static_cast<int>(std::ceil(size.z / FLOOR_CELL)), 1);
        const Vec3 corner = center + Vec3(-size.x * 0.5f, size.y * 0.5f, -size.z * 0.5f);
        for (int z = 0; z <= nz; ++z) {
            for (int x = 0; x <= nx; ++x) {
                const float u = static_cast<float>(x) / static_cast<float>(nx);
                const float v = static_cast<float>(z) / static_cast<float>(nz);
                m.positions.push_back(corner + Vec3(u * size.x, 0, v * size.z));
                m.normals.push_back(Vec3(0, 1, 0));
                m.uvs.push_back(eng::Vec2(u, v));
            }
        }
        // Counter-clockwise seen from above, as the box's top face winds.
        const auto at = [nx](int x, int z) { return static_cast<uint32_t>(z * (nx + 1) + x); };
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x)
                for (uint32_t i : {at(x, z + 1), at(x + 1, z + 1), at(x + 1, z), at(x, z + 1),
                                   at(x + 1, z), at(x, z)})
                    m.indices.push_back(i);
        return m;
    }();
    return grid;
}

// The floor collides as one box and is drawn as its top face, one grid, after what stands or
// lies on it.
void FloorGrid(eng::Transform* parent, Vec3 center, Vec3 size) {
    eng::GameObject* o = eng::CreateGameObject("Floor Grid", parent);
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->mesh = &FloorGridMesh(center, size);
    r->material = &GroundMaterial();
    r->isStatic = true;
    r->isGround = true;
}

}  // namespace

void BuildGloamArena(const game::GameLayers& layers, Vec3 bossSpawn) {
    const Vec3 floorCenter(-19, -0.5f, -48), floorSize(60, 1, 50);
    SolidBox("Floor", floorCenter, floorSize, 0, nullptr);
    const float h = WALL_HEIGHT;
    SolidBox("Wall North", Vec3(-19, h / 2, -27.5f), Vec3(42, h, 1), layers.wall, &WallMaterial());
    SolidBox("Wall South", Vec3(-19, h / 2, -68.5f), Vec3(42, h, 1), layers.wall, &WallMaterial());
    SolidBox("Wall West", Vec3(-38.5f, h / 2, -48), Vec3(1, h, 42), layers.wall, &WallMaterial());
    SolidBox("Wall East", Vec3(0.5f, h / 2, -48), Vec3(1, h, 42), layers.wall, &WallMaterial());
    // Every drawn piece that stands off the floor collides as the box around it: buttresses
    // and merlons with the walls, the gates, braziers, columns and boulders as scenery.
    const Pieces& pieces = ArenaPieces(bossSpawn);
    for (const SolidPiece& solid : pieces.solids)
        SolidBox(solid.layer == Solid::WALL ? "Wall Trim" : "Scenery", solid.center, solid.size,
                 solid.layer == Solid::WALL ? layers.wall : layers.enviroment, nullptr);
    eng::GameObject* dressing = eng::CreateGameObject("Arena Dressing");
    for (int s = 0; s < SURFACES; ++s) {
        for (int c = 0; c < CELLS; ++c) {
            for (int lying = 0; lying < 2; ++lying) {
                const eng::Mesh& mesh = pieces.meshes[s][c][lying];
                if (mesh.indices.empty()) continue;
                eng::GameObject* o = eng::CreateGameObject(mesh.name, &dressing->transform());
                auto* r = o->AddComponent<eng::MeshRenderer>();
                r->mesh = &mesh;
                r->material = SurfaceMaterial(static_cast<Surface>(s));
                r->castShadows = s != MOSS;
                r->isStatic = true;
                r->isGround = lying != 0;
            }
        }
    }
    FloorGrid(&dressing->transform(), floorCenter, floorSize);
}

}  // namespace content

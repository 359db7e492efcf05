// school_dressing.cpp — the school's drawn pieces, merged per paint and cell.
#include "content/levels/school_dressing.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

#include "content/characters/body_parts.h"  // Required for: PartOutput, PartShape, LOD_ALL
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/scene/game_object.h"       // Required for: GameObject, CreateGameObject

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

// The building's extent, the outer faces of its walls (metres).
constexpr float WEST = -20.0f, EAST = 20.0f, SOUTH = -14.0f, NORTH = 10.0f;
constexpr float LYING_TOP = 0.05f;  // pieces whose top is lower lie on the floor
// Rows of the grid along z: the south rooms, the corridor, the north rooms.
constexpr float ROW_EDGES[SchoolDressing::GRID_Z + 1] = {SOUTH, -6.0f, 0.0f, NORTH};

int CellOf(Vec3 p) {
    if (p.x < WEST - 0.5f || p.x > EAST + 0.5f || p.z < SOUTH - 0.5f || p.z > NORTH + 0.5f)
        return SchoolDressing::CELLS - 1;
    const int cx =
        std::clamp(static_cast<int>((p.x - WEST) / 10.0f), 0, SchoolDressing::GRID_X - 1);
    int cz = 0;
    while (cz < SchoolDressing::GRID_Z - 1 && p.z >= ROW_EDGES[cz + 1]) ++cz;
    return cz * SchoolDressing::GRID_X + cx;
}

constexpr Color Rgb(int r, int g, int b) {
    return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

constexpr Color PAINT_COLORS[] = {
    Rgb(0xC9, 0x8A, 0x6A),  // OuterWall: warm brick render
    Rgb(0x8C, 0x84, 0x7A),  // WallTop
    Rgb(0x5A, 0x3E, 0x2B),  // Trim
    Rgb(0xF0, 0xE2, 0xB6),  // HallWall
    Rgb(0x4F, 0x7A, 0x6E),  // HallDado
    Rgb(0xDE, 0xD8, 0xCA),  // HallTileLight
    Rgb(0x6E, 0x6A, 0x64),  // HallTileDark
    Rgb(0xD6, 0xE0, 0xEA),  // CorridorWall
    Rgb(0x5E, 0x78, 0x94),  // CorridorDado
    Rgb(0xCF, 0xC9, 0xBC),  // CorridorTileLight
    Rgb(0x9E, 0x96, 0x86),  // CorridorTileDark
    Rgb(0xF2, 0xE4, 0xC8),  // ClassWallA
    Rgb(0x9A, 0x6B, 0x43),  // ClassDadoA
    Rgb(0xDC, 0xE8, 0xCF),  // ClassWallB
    Rgb(0x6F, 0x8E, 0x58),  // ClassDadoB
    Rgb(0xF4, 0xD6, 0xC0),  // ClassWallC
    Rgb(0xB0, 0x6E, 0x55),  // ClassDadoC
    Rgb(0xCC, 0x9E, 0x6C),  // PlankLight
    Rgb(0xB2, 0x84, 0x56),  // PlankDark
    Rgb(0xE4, 0xEE, 0xF2),  // LabWall
    Rgb(0x4A, 0x6F, 0x86),  // LabDado
    Rgb(0x9C, 0xB4, 0xA4),  // Linoleum
    Rgb(0x4E, 0x66, 0x5A),  // LinoleumBorder
    Rgb(0xEE, 0xF2, 0xF2),  // WashWall
    Rgb(0x7F, 0xB8, 0xCC),  // WashDado
    Rgb(0xF0, 0xF0, 0xEC),  // WashTileLight
    Rgb(0x5C, 0x8C, 0xA8),  // WashTileDark
    Rgb(0xF6, 0xD8, 0x9A),  // CanteenWall
    Rgb(0xC2, 0x70, 0x3E),  // CanteenDado
    Rgb(0xE8, 0xD8, 0xB8),  // CanteenTileLight
    Rgb(0xB8, 0x6A, 0x48),  // CanteenTileDark
    Rgb(0xC8, 0x9B, 0x68),  // DeskWood
    Rgb(0xA8, 0x74, 0x46),  // ChairWood
    Rgb(0x6E, 0x44, 0x28),  // DarkWood
    Rgb(0x5B, 0x61, 0x68),  // Metal
    Rgb(0xC8, 0xCC, 0xD0),  // Chrome
    Rgb(0x2F, 0x55, 0x44),  // Board
    Rgb(0xF0, 0xF0, 0xE6),  // Chalk
    Rgb(0x4E, 0x7F, 0xB0),  // LockerBlue
    Rgb(0x4C, 0x9A, 0x98),  // LockerTeal
    Rgb(0x2E, 0x3B, 0x48),  // LockerVent
    Rgb(0x8B, 0x5A, 0x33),  // Wardrobe
    Rgb(0x2E, 0x30, 0x36),  // LabTop
    Rgb(0x6F, 0x8F, 0xA0),  // LabCabinet
    Rgb(0xBF, 0xE6, 0xEE),  // Glass
    Rgb(0xF2, 0xC2, 0x30),  // Hazard
    Rgb(0x20, 0x20, 0x20),  // HazardMark
    Rgb(0xEC, 0xF0, 0xF2),  // Porcelain
    Rgb(0xB8, 0xD8, 0xE4),  // Mirror
    Rgb(0x7F, 0xA8, 0xC0),  // Stall
    Rgb(0xF2, 0xF0, 0xEA),  // TableTop
    Rgb(0xF6, 0xF6, 0xF2),  // WindowFrame
    Rgb(0xD8, 0xF0, 0xFF),  // Daylight
    Rgb(0xFF, 0xF6, 0xD8),  // SunPatch
    Rgb(0x2E, 0x7D, 0x4E),  // ExitGreen
    Rgb(0x7C, 0xF0, 0x9C),  // ExitSignLight
    Rgb(0xA8, 0xD0, 0xE0),  // DoorGlass
    Rgb(0x7F, 0xAF, 0x5A),  // Grass
    Rgb(0x8E, 0x90, 0x92),  // Asphalt
    Rgb(0xC8, 0xB9, 0x9A),  // Path
    Rgb(0x3F, 0x5E, 0x46),  // Fence
    Rgb(0x6B, 0x4A, 0x2E),  // Trunk
    Rgb(0x4F, 0x8F, 0x3F),  // Leaves
};
static_assert(std::size(PAINT_COLORS) == static_cast<size_t>(SchoolPaint::Count));

// One lit material per paint, made once.
const eng::Material& PaintMaterial(SchoolPaint p) {
    static const std::deque<eng::Material> made = [] {
        std::deque<eng::Material> m;
        for (int i = 0; i < static_cast<int>(SchoolPaint::Count); ++i)
            m.push_back({"school_dressing_" + std::to_string(i), "lit", PAINT_COLORS[i]});
        return m;
    }();
    return made[static_cast<size_t>(p)];
}

// Paints that glow or lie under glass cast no shadow.
bool CastsShadow(SchoolPaint p) {
    return p != SchoolPaint::Daylight && p != SchoolPaint::SunPatch && p != SchoolPaint::Glass &&
           p != SchoolPaint::DoorGlass && p != SchoolPaint::Chalk;
}

}  // namespace

Color SchoolPaintColor(SchoolPaint p) {
    return PAINT_COLORS[static_cast<size_t>(p)];
}

float DressingHash(int i, int salt) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

void SchoolDressing::Box(SchoolPaint p, Vec3 center, Vec3 size) {
    if (finished_) return;
    // Six faces of their own (the flat look); the bottom is left out of what lies on the floor.
    const Vec3 h = size * 0.5f;
    const bool lying = center.y + h.y < LYING_TOP;
    eng::Mesh piece;
    const auto face = [&](Vec3 n, Vec3 u, Vec3 v) {
        const auto first = static_cast<uint32_t>(piece.positions.size());
        const Vec3 c = center + n * h;
        const Vec3 du = u * h, dv = v * h;
        for (const Vec3& q : {c - du - dv, c + du - dv, c + du + dv, c - du + dv}) {
            piece.positions.push_back(q);
            piece.normals.push_back(n);
            piece.uvs.push_back(eng::Vec2(0.0f));
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) piece.indices.push_back(first + k);
    };
    face(Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
    if (!lying) face(Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
    face(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    face(Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    face(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0));
    face(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0));
    Merge(p, piece);
}

void SchoolDressing::Column(SchoolPaint p, Vec3 base, float diameter, float height, int sides,
                            float taper) {
    if (finished_) return;
    eng::Mesh piece;
    AppendPart(piece,
               {"", PartShape::Cylinder, base, base + Vec3(0, height, 0),
                Vec3(diameter, 0, diameter), taper, eng::WHITE, sides, LOD_ALL},
               PartOutput{});
    Merge(p, piece);
}

void SchoolDressing::Lump(SchoolPaint p, Vec3 center, Vec3 size, int slices) {
    if (finished_) return;
    eng::Mesh piece;
    AppendPart(piece,
               {"", PartShape::Ellipsoid, center, Vec3(0), size, 1, eng::WHITE, slices, LOD_ALL},
               PartOutput{});
    Merge(p, piece);
}

void SchoolDressing::Merge(SchoolPaint p, const eng::Mesh& piece) {
    if (piece.positions.empty()) return;
    Vec3 lo = piece.positions[0], hi = lo;
    for (const Vec3& v : piece.positions) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const bool lying = hi.y < LYING_TOP;
    eng::Mesh& into = meshes_[static_cast<int>(p)][CellOf((lo + hi) * 0.5f)][lying ? 1 : 0];
    const auto first = static_cast<uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), piece.positions.begin(), piece.positions.end());
    into.normals.insert(into.normals.end(), piece.normals.begin(), piece.normals.end());
    into.uvs.insert(into.uvs.end(), piece.uvs.begin(), piece.uvs.end());
    for (uint32_t i : piece.indices) into.indices.push_back(first + i);
}

void SchoolDressing::Finish() {
    for (int p = 0; p < static_cast<int>(SchoolPaint::Count); ++p) {
        for (int c = 0; c < CELLS; ++c) {
            for (int lying = 0; lying < 2; ++lying) {
                eng::Mesh& m = meshes_[p][c][lying];
                m.name = "school_" + std::to_string(p) + "_" + std::to_string(c) +
                         (lying ? "_flat" : "");
                m.positions.shrink_to_fit();
                m.normals.shrink_to_fit();
                m.uvs.shrink_to_fit();
                m.indices.shrink_to_fit();
            }
        }
    }
    finished_ = true;
}

void SchoolDressing::Show() const {
    eng::GameObject* root = eng::CreateGameObject("School Dressing");
    for (int p = 0; p < static_cast<int>(SchoolPaint::Count); ++p) {
        for (int c = 0; c < CELLS; ++c) {
            for (int lying = 0; lying < 2; ++lying) {
                const eng::Mesh& mesh = meshes_[p][c][lying];
                if (mesh.indices.empty()) continue;
                eng::GameObject* o = eng::CreateGameObject(mesh.name, &root->transform());
                auto* r = o->AddComponent<eng::MeshRenderer>();
                r->mesh = &mesh;
                r->material = &PaintMaterial(static_cast<SchoolPaint>(p));
                // The yard is drawn as moving pieces without shadows: it stays out of the level's
                // shadow map, which then covers only the building, in finer texels.
                const bool yard = c == CELLS - 1;
                r->castShadows = !yard && lying == 0 && CastsShadow(static_cast<SchoolPaint>(p));
                // Sunlight through a window lies on the floor in the wall's shade.
                r->receiveShadows = static_cast<SchoolPaint>(p) != SchoolPaint::SunPatch;
                r->isStatic = !yard;
                r->isGround = lying != 0;
            }
        }
    }
}

size_t SchoolDressing::vertexCount() const {
    size_t n = 0;
    for (const auto& paint : meshes_)
        for (const auto& cell : paint)
            for (const eng::Mesh& m : cell) n += m.positions.size();
    return n;
}

SchoolDressing& SchoolDressingCache() {
    static SchoolDressing dressing;
    return dressing;
}

}  // namespace content

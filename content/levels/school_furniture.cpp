// school_furniture.cpp — rooms and furniture as boxes, columns and lumps in the dressing.
#include "content/levels/school_furniture.h"

#include <algorithm>
#include <cmath>

namespace content {

using eng::Vec3;
using P = SchoolPaint;

namespace {

constexpr float WALL_HALF = 0.15f;    // half the walls' thickness
constexpr float WALL_TOP = 3.0f;      // the walls' height
constexpr float PANEL = 0.02f;        // painted panels over a wall's inner face
constexpr float DADO_TOP = 1.0f;      // where the dado's paint gives way to the wall's
constexpr float PLATE_BAND = 2.3f;    // above a doorway from here: the name plate's band
constexpr float FLOOR_BASE = 0.01f;   // a room's floor colour over the building's slab
constexpr float FLOOR_INLAY = 0.02f;  // its pattern over that

// A room side's painted strip from `a` to `b` along it. `alongX`: the side runs along x at
// `line` (the panel's inner face), else along z; `in` is +1 or -1, the way into the room.
struct Side {
    bool alongX;
    float line;
    float in;
};

void Strip(SchoolDressing& d, const Side& s, float a, float b, float y0, float y1, float depth,
           SchoolPaint p) {
    if (b - a < 0.01f || y1 - y0 < 0.001f) return;
    const float mid = s.line + s.in * depth * 0.5f;
    const Vec3 c = s.alongX ? Vec3((a + b) * 0.5f, (y0 + y1) * 0.5f, mid)
                            : Vec3(mid, (y0 + y1) * 0.5f, (a + b) * 0.5f);
    const Vec3 size = s.alongX ? Vec3(b - a, y1 - y0, depth) : Vec3(depth, y1 - y0, b - a);
    d.Box(p, c, size);
}

// One side of a room: dado, rail, wall, skirting and cornice between its gaps; over a doorway
// (a gap narrower than 3 m) the wall's paint above the plate band, open gaps left open.
void PaintSide(SchoolDressing& d, const Side& s, float from, float to, const WallGap* gaps,
               int count, const RoomLook& look) {
    float a = from;
    const auto segment = [&](float x0, float x1) {
        Strip(d, s, x0, x1, 0.0f, DADO_TOP, PANEL, look.dado);
        Strip(d, s, x0, x1, DADO_TOP, WALL_TOP - 0.08f, PANEL, look.wall);
        Strip(d, s, x0, x1, 0.0f, 0.14f, 0.04f, P::Trim);
        Strip(d, s, x0, x1, DADO_TOP - 0.03f, DADO_TOP + 0.04f, 0.045f, P::Trim);
        Strip(d, s, x0, x1, WALL_TOP - 0.08f, WALL_TOP, 0.05f, P::Trim);
    };
    for (int g = 0; g < count; ++g) {
        const float g0 = gaps[g].at - gaps[g].width * 0.5f, g1 = gaps[g].at + gaps[g].width * 0.5f;
        segment(a, g0);
        if (gaps[g].width < 3.0f) {
            Strip(d, s, g0, g1, PLATE_BAND, WALL_TOP - 0.08f, PANEL, look.wall);
            Strip(d, s, g0, g1, WALL_TOP - 0.08f, WALL_TOP, 0.05f, P::Trim);
        }
        a = g1;
    }
    segment(a, to);
}

void Checker(SchoolDressing& d, float x0, float x1, float z0, float z1, float tile, P dark) {
    const int nx = static_cast<int>(std::ceil((x1 - x0) / tile));
    const int nz = static_cast<int>(std::ceil((z1 - z0) / tile));
    for (int i = 0; i < nx; ++i) {
        for (int k = 0; k < nz; ++k) {
            if ((i + k) % 2 == 0) continue;
            const float a = x0 + i * tile, b = std::min(x1, a + tile);
            const float c = z0 + k * tile, e = std::min(z1, c + tile);
            d.Box(dark, Vec3((a + b) * 0.5f, FLOOR_INLAY - 0.002f, (c + e) * 0.5f),
                  Vec3(b - a - 0.02f, 0.004f, e - c - 0.02f));
        }
    }
}

// Planks running north-south, staggered joints; the darker boards are inlaid.
void Planks(SchoolDressing& d, float x0, float x1, float z0, float z1, P dark, int salt) {
    constexpr float W = 0.25f;
    int board = 0;
    for (float x = x0; x < x1 - 0.01f; x += W, ++board) {
        const float b = std::min(x1, x + W);
        float z = z0 - DressingHash(board, salt) * 1.6f;
        int piece = 0;
        while (z < z1) {
            const float len = 1.2f + 0.8f * DressingHash(board * 31 + piece, salt + 1);
            const float c = std::max(z0, z), e = std::min(z1, z + len);
            if ((board + piece) % 2 == 1 && e - c > 0.05f)
                d.Box(dark, Vec3((x + b) * 0.5f, FLOOR_INLAY - 0.002f, (c + e) * 0.5f),
                      Vec3(b - x - 0.015f, 0.004f, e - c - 0.015f));
            z += len;
            ++piece;
        }
    }
}

// A rotation of a local offset by a heading in whole quarter turns.
Vec3 Turn(float headingDeg, Vec3 local) {
    const float h = headingDeg * eng::PI / 180.0f;
    const float s = std::round(std::sin(h)), c = std::round(std::cos(h));
    return Vec3(local.x * c + local.z * s, local.y, -local.x * s + local.z * c);
}
Vec3 TurnSize(float headingDeg, Vec3 size) {
    const float h = headingDeg * eng::PI / 180.0f;
    return std::abs(std::sin(h)) > 0.5f ? Vec3(size.z, size.y, size.x) : size;
}

// Four square legs under a top of `size` centred at `c` (x, z), `height` tall.
void Legs(SchoolDressing& d, Vec3 c, Vec3 size, float height, float thick, P paint) {
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            d.Block(paint,
                    Vec3(c.x + sx * (size.x * 0.5f - thick), 0, c.z + sz * (size.z * 0.5f - thick)),
                    Vec3(thick, height, thick));
}

// A 3×5 pixel letter on a sign facing -z at `origin` (its top left corner), `px` metres per pixel.
void Letter(SchoolDressing& d, const char* rows[5], Vec3 origin, float px, P paint) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            if (rows[r][c] == '#')
                d.Box(paint, origin + Vec3(-(c + 0.5f) * px, -(r + 0.5f) * px, 0),
                      Vec3(px * 0.9f, px * 0.9f, 0.01f));
}

}  // namespace

void DrawRoom(SchoolDressing& d, float x0, float x1, float z0, float z1, const RoomLook& look,
              const RoomSides& gaps) {
    const float ix0 = x0 + WALL_HALF, ix1 = x1 - WALL_HALF;
    const float iz0 = z0 + WALL_HALF, iz1 = z1 - WALL_HALF;
    d.Box(look.tileA, Vec3((ix0 + ix1) * 0.5f, FLOOR_BASE * 0.5f, (iz0 + iz1) * 0.5f),
          Vec3(ix1 - ix0, FLOOR_BASE, iz1 - iz0));
    switch (look.floor) {
        case FloorPattern::Tiles:
            Checker(d, ix0, ix1, iz0, iz1, 1.0f, look.tileB);
            break;
        case FloorPattern::SmallTiles:
            Checker(d, ix0, ix1, iz0, iz1, 0.5f, look.tileB);
            break;
        case FloorPattern::BigTiles:
            Checker(d, ix0, ix1, iz0, iz1, 1.5f, look.tileB);
            break;
        case FloorPattern::Planks:
            Planks(d, ix0, ix1, iz0, iz1, look.tileB, static_cast<int>(x0 * 7 + z0));
            break;
        case FloorPattern::Linoleum: {
            // A border all round and two stripes down the middle.
            constexpr float B = 0.35f;
            const float y = FLOOR_INLAY - 0.002f;
            d.Box(look.tileB, Vec3((ix0 + ix1) * 0.5f, y, iz0 + B * 0.5f),
                  Vec3(ix1 - ix0, 0.004f, B));
            d.Box(look.tileB, Vec3((ix0 + ix1) * 0.5f, y, iz1 - B * 0.5f),
                  Vec3(ix1 - ix0, 0.004f, B));
            d.Box(look.tileB, Vec3(ix0 + B * 0.5f, y, (iz0 + iz1) * 0.5f),
                  Vec3(B, 0.004f, iz1 - iz0));
            d.Box(look.tileB, Vec3(ix1 - B * 0.5f, y, (iz0 + iz1) * 0.5f),
                  Vec3(B, 0.004f, iz1 - iz0));
            for (float dx : {-0.6f, 0.6f})
                d.Box(look.tileB, Vec3((ix0 + ix1) * 0.5f + dx, y, (iz0 + iz1) * 0.5f),
                      Vec3(0.12f, 0.004f, iz1 - iz0 - 2 * B));
            break;
        }
    }
    PaintSide(d, {true, iz0, 1.0f}, ix0, ix1, gaps.south, gaps.southCount, look);
    PaintSide(d, {true, iz1, -1.0f}, ix0, ix1, gaps.north, gaps.northCount, look);
    PaintSide(d, {false, ix0, 1.0f}, iz0, iz1, gaps.west, gaps.westCount, look);
    PaintSide(d, {false, ix1, -1.0f}, iz0, iz1, gaps.east, gaps.eastCount, look);
}

void DrawDoorFrame(SchoolDressing& d, float x, float z, float width, float height) {
    const float depth = 2 * WALL_HALF + 0.08f;
    // The wall over the doorway (the wall itself leaves the whole height open).
    d.Box(P::OuterWall, Vec3(x, (height + WALL_TOP) * 0.5f, z),
          Vec3(width, WALL_TOP - height, 2 * WALL_HALF));
    for (float side : {-1.0f, 1.0f})
        d.Block(P::DarkWood, Vec3(x + side * (width * 0.5f + 0.05f), 0, z),
                Vec3(0.1f, height + 0.1f, depth));
    d.Box(P::DarkWood, Vec3(x, height + 0.05f, z), Vec3(width + 0.2f, 0.1f, depth));
}

void DrawWindow(SchoolDressing& d, float x, float z, float nx, float nz, float width) {
    constexpr float Y0 = 1.0f, Y1 = 2.4f;
    const bool alongX = std::abs(nz) > 0.5f;
    const float in = alongX ? nz : nx;
    for (float face : {1.0f, -1.0f}) {  // the room's side, then the outside
        const Side s{alongX, (alongX ? z : x) + face * in * WALL_HALF, face * in};
        const float along = alongX ? x : z;
        const float a = along - width * 0.5f, b = along + width * 0.5f;
        Strip(d, s, a, b, Y0, Y1, PANEL + 0.01f, face > 0 ? P::Daylight : P::Glass);
        // Frame, a mullion and a transom, the sill.
        Strip(d, s, a - 0.06f, a + 0.02f, Y0, Y1, 0.05f, P::WindowFrame);
        Strip(d, s, b - 0.02f, b + 0.06f, Y0, Y1, 0.05f, P::WindowFrame);
        Strip(d, s, a - 0.06f, b + 0.06f, Y1 - 0.02f, Y1 + 0.06f, 0.05f, P::WindowFrame);
        Strip(d, s, along - 0.03f, along + 0.03f, Y0, Y1, 0.045f, P::WindowFrame);
        Strip(d, s, a, b, Y0 + 0.9f, Y0 + 0.95f, 0.045f, P::WindowFrame);
        Strip(d, s, a - 0.1f, b + 0.1f, Y0 - 0.06f, Y0, 0.14f, P::WindowFrame);
    }
    // Sunlight on the floor in front of it.
    const Vec3 patch = alongX ? Vec3(x, FLOOR_INLAY + 0.006f, z + nz * (WALL_HALF + 1.1f))
                              : Vec3(x + nx * (WALL_HALF + 1.1f), FLOOR_INLAY + 0.006f, z);
    d.Box(P::SunPatch, patch,
          alongX ? Vec3(width * 0.9f, 0.004f, 1.3f) : Vec3(1.3f, 0.004f, width * 0.9f));
}

void DrawStudentDesk(SchoolDressing& d, float sx, float sz) {
    // The table in front of the seat (its collider: 1.0 × 0.72 × 0.55, 0.55 m ahead).
    const Vec3 c(sx, 0, sz + 0.55f);
    d.Box(P::DeskWood, Vec3(c.x, 0.70f, c.z), Vec3(1.0f, 0.04f, 0.55f));
    Legs(d, c, Vec3(0.96f, 0, 0.5f), 0.68f, 0.04f, P::Metal);
    d.Box(P::Metal, Vec3(c.x, 0.56f, c.z + 0.05f), Vec3(0.9f, 0.02f, 0.4f));  // book shelf
    d.Box(P::Metal, Vec3(c.x, 0.2f, c.z + 0.22f), Vec3(0.9f, 0.03f, 0.03f));  // foot bar
    // A book or an exercise book on some of the desks.
    const int seed = static_cast<int>(sx * 13 + sz * 7);
    if (DressingHash(seed, 3) < 0.7f) {
        const P cover = DressingHash(seed, 4) < 0.5f ? P::LockerBlue : P::ClassDadoC;
        d.Box(cover, Vec3(c.x - 0.2f + 0.3f * DressingHash(seed, 5), 0.733f, c.z - 0.05f),
              Vec3(0.22f, 0.025f, 0.3f));
    }
    DrawChair(d, sx, sz, 0);
}

void DrawChair(SchoolDressing& d, float x, float z, float h) {
    // The seat sits behind the point a student stands on, where her hips come down.
    const Vec3 seat = Vec3(x, 0, z) + Turn(h, Vec3(0, 0, -0.25f));
    d.Box(P::ChairWood, seat + Vec3(0, 0.44f, 0), TurnSize(h, Vec3(0.42f, 0.04f, 0.4f)));
    Legs(d, seat, TurnSize(h, Vec3(0.4f, 0, 0.38f)), 0.42f, 0.03f, P::Metal);
    const Vec3 back = seat + Turn(h, Vec3(0, 0, -0.19f));
    for (float side : {-0.18f, 0.18f})
        d.Block(P::Metal, back + Turn(h, Vec3(side, 0.46f, 0)), Vec3(0.03f, 0.42f, 0.03f));
    d.Box(P::ChairWood, back + Turn(h, Vec3(0, 0.76f, 0)), TurnSize(h, Vec3(0.4f, 0.2f, 0.03f)));
}

void DrawTeacherDesk(SchoolDressing& d, Vec3 c, Vec3 size) {
    const float top = c.y + size.y * 0.5f;
    d.Box(P::DarkWood, Vec3(c.x, top - 0.025f, c.z), Vec3(size.x + 0.06f, 0.05f, size.z + 0.06f));
    // The panel toward the class and a pedestal of drawers at the east end.
    d.Box(P::DeskWood, Vec3(c.x, (top - 0.05f) * 0.5f + 0.05f, c.z - size.z * 0.5f + 0.02f),
          Vec3(size.x - 0.04f, top - 0.1f, 0.03f));
    const float px = c.x + size.x * 0.5f - 0.22f;
    d.Block(P::DeskWood, Vec3(px, 0, c.z), Vec3(0.4f, top - 0.05f, size.z - 0.04f));
    for (int k = 0; k < 3; ++k) {
        const float y = 0.15f + k * 0.22f;
        d.Box(P::Trim, Vec3(px, y + 0.1f, c.z + size.z * 0.5f - 0.01f), Vec3(0.36f, 0.01f, 0.02f));
        d.Box(P::Chrome, Vec3(px, y, c.z + size.z * 0.5f - 0.005f), Vec3(0.1f, 0.02f, 0.03f));
    }
    d.Block(P::DeskWood, Vec3(c.x - size.x * 0.5f + 0.03f, 0, c.z),
            Vec3(0.04f, top - 0.05f, size.z - 0.04f));
    // Books, a mug and a globe on the top.
    d.Box(P::LockerTeal, Vec3(c.x - 0.5f, top + 0.03f, c.z), Vec3(0.3f, 0.06f, 0.22f));
    d.Box(P::ClassDadoC, Vec3(c.x - 0.5f, top + 0.08f, c.z + 0.01f), Vec3(0.26f, 0.04f, 0.2f));
    d.Column(P::Porcelain, Vec3(c.x + 0.05f, top, c.z - 0.1f), 0.08f, 0.1f, 6);
    d.Column(P::DarkWood, Vec3(c.x + 0.45f, top, c.z + 0.05f), 0.12f, 0.05f, 6);
    d.Lump(P::LockerBlue, Vec3(c.x + 0.45f, top + 0.2f, c.z + 0.05f), Vec3(0.26f), 8);
    DrawChair(d, c.x, c.z + size.z * 0.5f + 0.55f, 180);
}

void DrawBlackboard(SchoolDressing& d, float x, float z, int salt) {
    constexpr float W = 4.5f, H = 1.3f, Y = 1.6f;
    const float face = z - WALL_HALF - PANEL;  // in front of the wall's paint
    d.Box(P::DarkWood, Vec3(x, Y, face - 0.03f), Vec3(W + 0.16f, H + 0.16f, 0.06f));
    d.Box(P::Board, Vec3(x, Y, face - 0.065f), Vec3(W, H, 0.01f));
    d.Box(P::DarkWood, Vec3(x, Y - H * 0.5f - 0.1f, face - 0.09f), Vec3(W, 0.04f, 0.14f));
    d.Box(P::Chalk, Vec3(x + 1.2f, Y - H * 0.5f - 0.07f, face - 0.11f), Vec3(0.08f, 0.02f, 0.02f));
    // Chalk writing: a title, a few lines of words, a sum at the side.
    const float wz = face - 0.072f;
    float lineY = Y + H * 0.5f - 0.16f;
    for (int line = 0; line < 5; ++line, lineY -= 0.2f) {
        float wx = x - W * 0.5f + 0.25f + (line == 0 ? 0.6f : 0.0f);
        const float end = x + (line == 0 ? 0.4f : 0.9f);
        int word = 0;
        while (wx < end) {
            const float len = 0.1f + 0.35f * DressingHash(line * 17 + word, salt);
            const float hgt = line == 0 ? 0.06f : 0.04f;
            d.Box(P::Chalk, Vec3(std::min(wx + len, end) * 0.5f + wx * 0.5f, lineY, wz),
                  Vec3(std::min(len, end - wx), hgt, 0.004f));
            wx += len + 0.08f;
            ++word;
        }
    }
    d.Box(P::Chalk, Vec3(x - 0.75f, Y + H * 0.5f - 0.24f, wz), Vec3(1.2f, 0.012f, 0.004f));
    // A triangle of three strokes on the right.
    const float tx = x + 1.55f, ty = Y - 0.1f;
    d.Box(P::Chalk, Vec3(tx, ty - 0.3f, wz), Vec3(0.8f, 0.02f, 0.004f));
    d.Box(P::Chalk, Vec3(tx - 0.39f, ty, wz), Vec3(0.02f, 0.6f, 0.004f));
    for (int k = 0; k < 8; ++k)  // the slope as steps
        d.Box(P::Chalk, Vec3(tx - 0.34f + k * 0.1f, ty + 0.26f - k * 0.075f, wz),
              Vec3(0.1f, 0.02f, 0.004f));
}

void DrawLockers(SchoolDressing& d, Vec3 c, Vec3 size, int salt) {
    const P body = salt % 2 == 0 ? P::LockerBlue : P::LockerTeal;
    const float front = c.z - size.z * 0.5f;  // they face the corridor (-z)
    d.Box(body, Vec3(c.x, c.y + 0.04f, c.z), Vec3(size.x, size.y - 0.08f, size.z - 0.02f));
    d.Box(P::Metal, Vec3(c.x, 0.04f, c.z), Vec3(size.x, 0.08f, size.z));
    d.Box(P::Metal, Vec3(c.x, size.y - 0.02f, c.z), Vec3(size.x + 0.02f, 0.04f, size.z + 0.02f));
    constexpr int DOORS = 4;
    const float w = size.x / DOORS;
    for (int k = 0; k < DOORS; ++k) {
        const float dx = c.x - size.x * 0.5f + (k + 0.5f) * w;
        d.Box(body, Vec3(dx, c.y + 0.04f, front - 0.01f), Vec3(w - 0.03f, size.y - 0.2f, 0.02f));
        for (int v = 0; v < 3; ++v)
            d.Box(P::LockerVent, Vec3(dx, size.y - 0.3f - v * 0.06f, front - 0.021f),
                  Vec3(w * 0.5f, 0.02f, 0.005f));
        d.Box(P::Chrome, Vec3(dx + w * 0.3f, c.y, front - 0.03f), Vec3(0.03f, 0.14f, 0.02f));
        d.Box(P::LockerVent, Vec3(dx, c.y + 0.45f, front - 0.021f), Vec3(0.12f, 0.05f, 0.005f));
    }
}

void DrawWardrobe(SchoolDressing& d, Vec3 c, Vec3 size) {
    // Sides, back and top in wood round the door that hangs on its face; a crown and a plinth.
    const float x0 = c.x - size.x * 0.5f, x1 = c.x + size.x * 0.5f;
    const float top = c.y + size.y * 0.5f;
    for (float x : {x0 + 0.025f, x1 - 0.025f})
        d.Block(P::Wardrobe, Vec3(x, 0, c.z), Vec3(0.05f, size.y, size.z));
    d.Block(P::Wardrobe, Vec3(c.x, 0, c.z + size.z * 0.5f - 0.03f), Vec3(size.x, size.y, 0.06f));
    d.Box(P::DarkWood, Vec3(c.x, top + 0.05f, c.z), Vec3(size.x + 0.1f, 0.1f, size.z + 0.08f));
    d.Box(P::DarkWood, Vec3(c.x, 0.05f, c.z), Vec3(size.x + 0.02f, 0.1f, size.z + 0.02f));
    d.Box(P::Wardrobe, Vec3(c.x, top - 0.03f, c.z), Vec3(size.x, 0.06f, size.z));
}

void DrawLabBench(SchoolDressing& d, Vec3 c, Vec3 size) {
    const float top = c.y + size.y * 0.5f;
    d.Box(P::LabCabinet, Vec3(c.x, (top - 0.05f) * 0.5f, c.z),
          Vec3(size.x - 0.1f, top - 0.05f, size.z - 0.1f));
    d.Box(P::LabTop, Vec3(c.x, top - 0.025f, c.z), Vec3(size.x, 0.05f, size.z));
    // Cabinet doors on the side the class stands on.
    for (int k = 0; k < 6; ++k) {
        const float dx = c.x - size.x * 0.5f + 0.05f + (k + 0.5f) * (size.x - 0.1f) / 6;
        d.Box(P::Trim,
              Vec3(dx - (size.x - 0.1f) / 12, (top - 0.05f) * 0.5f, c.z - size.z * 0.5f + 0.045f),
              Vec3(0.015f, top - 0.15f, 0.02f));
        d.Box(P::Chrome, Vec3(dx + 0.2f, top - 0.2f, c.z - size.z * 0.5f + 0.04f),
              Vec3(0.08f, 0.02f, 0.03f));
    }
    // A sink with its tap, flasks and a burner.
    d.Box(P::Metal, Vec3(c.x, top + 0.005f, c.z + 0.25f), Vec3(0.5f, 0.01f, 0.35f));
    d.Column(P::Chrome, Vec3(c.x, top, c.z + 0.5f), 0.04f, 0.3f, 6);
    d.Box(P::Chrome, Vec3(c.x, top + 0.3f, c.z + 0.42f), Vec3(0.04f, 0.03f, 0.18f));
    for (int k = 0; k < 4; ++k) {
        const float fx = c.x - 1.9f + k * 0.35f + (k > 1 ? 2.4f : 0.0f);
        d.Lump(P::Glass, Vec3(fx, top + 0.08f, c.z - 0.1f), Vec3(0.14f, 0.16f, 0.14f), 6);
        d.Column(P::Glass, Vec3(fx, top + 0.14f, c.z - 0.1f), 0.04f, 0.12f, 5);
        d.Lump(k % 2 == 0 ? P::LockerTeal : P::Hazard, Vec3(fx, top + 0.05f, c.z - 0.1f),
               Vec3(0.1f, 0.06f, 0.1f), 6);
    }
    d.Column(P::Metal, Vec3(c.x - 0.8f, top, c.z + 0.2f), 0.05f, 0.18f, 6);
    d.Column(P::Metal, Vec3(c.x - 0.8f, top, c.z + 0.2f), 0.14f, 0.02f, 6);
}

void DrawAcidBench(SchoolDressing& d, Vec3 c, Vec3 size) {
    const float top = c.y + size.y * 0.5f;  // the acid's surface lies just over this
    constexpr float CABINET = 0.82f;
    d.Box(P::LabCabinet, Vec3(c.x, CABINET * 0.5f, c.z),
          Vec3(size.x - 0.06f, CABINET, size.z - 0.06f));
    d.Box(P::LabTop, Vec3(c.x, CABINET + 0.03f, c.z), Vec3(size.x + 0.06f, 0.06f, size.z + 0.06f));
    // The glass tank: four low walls round the acid and a metal rim on them.
    const float t0 = CABINET + 0.06f, t1 = top + 0.1f, half = 0.47f;
    for (float s : {-1.0f, 1.0f}) {
        d.Box(P::Glass, Vec3(c.x + s * half, (t0 + t1) * 0.5f, c.z),
              Vec3(0.02f, t1 - t0, 2 * half));
        d.Box(P::Glass, Vec3(c.x, (t0 + t1) * 0.5f, c.z + s * half),
              Vec3(2 * half, t1 - t0, 0.02f));
        d.Box(P::Metal, Vec3(c.x + s * half, t1 + 0.01f, c.z),
              Vec3(0.04f, 0.02f, 2 * half + 0.04f));
        d.Box(P::Metal, Vec3(c.x, t1 + 0.01f, c.z + s * half),
              Vec3(2 * half + 0.04f, 0.02f, 0.04f));
    }
    // The hazard sign on the side facing the room (west): yellow, a black border and a "!".
    const float fx = c.x - size.x * 0.5f + 0.02f;
    const float sy = CABINET * 0.55f;
    d.Box(P::HazardMark, Vec3(fx - 0.005f, sy, c.z), Vec3(0.01f, 0.44f, 0.44f));
    d.Box(P::Hazard, Vec3(fx - 0.012f, sy, c.z), Vec3(0.01f, 0.38f, 0.38f));
    d.Box(P::HazardMark, Vec3(fx - 0.02f, sy + 0.04f, c.z), Vec3(0.01f, 0.18f, 0.05f));
    d.Box(P::HazardMark, Vec3(fx - 0.02f, sy - 0.11f, c.z), Vec3(0.01f, 0.05f, 0.05f));
    // Yellow and black stripes along the top's edge.
    for (int k = 0; k < 6; ++k)
        d.Box(k % 2 == 0 ? P::Hazard : P::HazardMark,
              Vec3(fx - 0.035f, CABINET + 0.03f, c.z - 0.5f + (k + 0.5f) / 6.0f),
              Vec3(0.01f, 0.05f, 1.0f / 6.0f));
}

void DrawCanteenTable(SchoolDressing& d, Vec3 c, Vec3 size) {
    const float top = c.y + size.y * 0.5f;
    d.Box(P::TableTop, Vec3(c.x, top - 0.02f, c.z), Vec3(size.x, 0.04f, size.z));
    d.Box(P::Metal, Vec3(c.x, top - 0.05f, c.z), Vec3(size.x - 0.1f, 0.03f, size.z - 0.1f));
    Legs(d, c, Vec3(size.x - 0.1f, 0, size.z - 0.1f), top - 0.06f, 0.05f, P::Metal);
    // Benches along both long sides, where the students sit facing the table; a tray or two.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 bench(c.x + side * 1.22f, 0, c.z);
        d.Box(P::ChairWood, bench + Vec3(0, 0.44f, 0), Vec3(0.36f, 0.04f, 1.5f));
        Legs(d, bench, Vec3(0.32f, 0, 1.4f), 0.42f, 0.04f, P::Metal);
        d.Box(side < 0 ? P::LockerTeal : P::CanteenDado,
              Vec3(c.x + side * 0.35f, top + 0.01f, c.z + side * 0.2f), Vec3(0.3f, 0.02f, 0.22f));
    }
}

void DrawHallBench(SchoolDressing& d, Vec3 c, Vec3 size) {
    // The seat reaches a little past its box toward the hall, where students sit.
    const float toward = c.x < 0 ? 1.0f : -1.0f;
    const Vec3 seat(c.x + toward * 0.2f, 0, c.z);
    const float top = c.y + size.y * 0.5f;
    for (int k = 0; k < 3; ++k)
        d.Box(P::ChairWood, Vec3(seat.x + (k - 1) * 0.24f, top - 0.02f, c.z),
              Vec3(0.2f, 0.04f, size.z));
    for (float dz : {-0.65f, 0.65f})
        d.Block(P::Metal, Vec3(seat.x, 0, c.z + dz), Vec3(0.6f, top - 0.04f, 0.05f));
    // A backrest against the wall.
    d.Box(P::ChairWood, Vec3(c.x - toward * 0.3f, top + 0.3f, c.z), Vec3(0.04f, 0.35f, size.z));
}

void DrawSink(SchoolDressing& d, Vec3 c, Vec3 size) {
    const float top = c.y + size.y * 0.5f;
    d.Column(P::Porcelain, Vec3(c.x, 0, c.z + 0.05f), 0.2f, top - 0.15f, 8, 0.8f);
    d.Box(P::Porcelain, Vec3(c.x, top - 0.08f, c.z), Vec3(size.x * 0.7f, 0.16f, size.z));
    d.Box(P::Metal, Vec3(c.x, top + 0.001f, c.z - 0.02f),
          Vec3(size.x * 0.5f, 0.002f, size.z * 0.6f));
    d.Column(P::Chrome, Vec3(c.x, top, c.z + size.z * 0.35f), 0.04f, 0.18f, 6);
    d.Box(P::Chrome, Vec3(c.x, top + 0.18f, c.z + size.z * 0.25f), Vec3(0.04f, 0.03f, 0.14f));
    // A mirror above on the wall.
    const float wall = c.z + size.z * 0.5f + 0.05f;
    d.Box(P::Chrome, Vec3(c.x, 1.55f, wall), Vec3(0.62f, 0.82f, 0.03f));
    d.Box(P::Mirror, Vec3(c.x, 1.55f, wall - 0.02f), Vec3(0.56f, 0.76f, 0.01f));
}

void DrawStalls(SchoolDressing& d, float wallX, float z0, float z1, int count) {
    const float x0 = wallX + WALL_HALF, depth = 1.1f, x1 = x0 + depth;
    const float w = (z1 - z0) / count;
    for (int k = 0; k <= count; ++k)
        d.Box(P::Stall, Vec3(x0 + depth * 0.5f, 1.05f, z0 + k * w), Vec3(depth, 1.8f, 0.04f));
    for (int k = 0; k < count; ++k) {
        const float zc = z0 + (k + 0.5f) * w;
        d.Box(P::Stall, Vec3(x1, 1.05f, zc), Vec3(0.04f, 1.8f, w - 0.06f));
        d.Box(P::Chrome, Vec3(x1 + 0.03f, 1.0f, zc + w * 0.35f), Vec3(0.02f, 0.04f, 0.08f));
        d.Box(P::HazardMark, Vec3(x1 + 0.025f, 1.05f, zc - w * 0.35f), Vec3(0.01f, 0.05f, 0.05f));
        // The toilet inside, against the wall.
        d.Block(P::Porcelain, Vec3(x0 + 0.25f, 0, zc), Vec3(0.4f, 0.42f, 0.36f));
        d.Box(P::Porcelain, Vec3(x0 + 0.08f, 0.62f, zc), Vec3(0.16f, 0.4f, 0.4f));
    }
}

void DrawExit(SchoolDressing& d, Vec3 c, Vec3 size) {
    const float front = c.z + size.z * 0.5f + 0.01f;  // the doors face the hall (+z)
    const float top = c.y + size.y * 0.5f;
    d.Box(P::Trim, Vec3(c.x, top + 0.05f, front - 0.02f), Vec3(size.x + 0.24f, 0.1f, 0.06f));
    for (float side : {-1.0f, 1.0f}) {
        d.Box(P::Trim, Vec3(c.x + side * (size.x * 0.5f + 0.06f), top * 0.5f, front - 0.02f),
              Vec3(0.12f, top, 0.06f));
        const float lx = c.x + side * size.x * 0.25f, lw = size.x * 0.5f - 0.03f;
        d.Box(P::ExitGreen, Vec3(lx, top * 0.5f, front), Vec3(lw, top - 0.02f, 0.02f));
        d.Box(P::DoorGlass, Vec3(lx, top * 0.68f, front + 0.011f),
              Vec3(lw - 0.2f, top * 0.42f, 0.01f));
        d.Box(P::Chrome, Vec3(lx, 1.0f, front + 0.05f), Vec3(lw - 0.12f, 0.05f, 0.04f));
    }
    // The lit "EXIT" sign above: white letters on green.
    const Vec3 sign(c.x, top + 0.35f, front + 0.04f);
    d.Box(P::ExitGreen, sign, Vec3(1.0f, 0.32f, 0.08f));
    static const char* E[5] = {"###", "#..", "##.", "#..", "###"};
    static const char* X[5] = {"#.#", "#.#", ".#.", "#.#", "#.#"};
    static const char* I[5] = {".#.", ".#.", ".#.", ".#.", ".#."};
    static const char* T[5] = {"###", ".#.", ".#.", ".#.", ".#."};
    const char** word[4] = {E, X, I, T};
    constexpr float PX = 0.045f;
    for (int k = 0; k < 4; ++k)
        Letter(d, word[k],
               Vec3(sign.x + 0.38f - k * 4 * PX * 1.25f, sign.y + 2.5f * PX, sign.z + 0.045f), PX,
               P::ExitSignLight);
}

void DrawSchoolyard(SchoolDressing& d) {
    constexpr float YX0 = -34, YX1 = 34, YZ0 = -32, YZ1 = 24;
    d.Box(P::Grass, Vec3((YX0 + YX1) * 0.5f, -0.03f, (YZ0 + YZ1) * 0.5f),
          Vec3(YX1 - YX0, 0.04f, YZ1 - YZ0));
    // The forecourt in front of the entrance and a path out to the gate.
    d.Box(P::Asphalt, Vec3(0, -0.008f, -19.5f), Vec3(30, 0.01f, 9));
    d.Box(P::Path, Vec3(0, -0.006f, -28.0f), Vec3(3, 0.01f, 8));
    d.Box(P::Path, Vec3(0, -0.004f, -14.6f), Vec3(4, 0.01f, 1.2f));  // the steps' landing
    // The fence: posts every 2.5 m and two rails, the gate left open.
    const auto fence = [&](Vec3 a, Vec3 b) {
        const Vec3 dlt = b - a;
        const float len = glm::length(dlt);
        const int posts = static_cast<int>(len / 2.5f);
        for (int k = 0; k <= posts; ++k)
            d.Block(P::Fence, a + dlt * (static_cast<float>(k) / posts), Vec3(0.1f, 1.6f, 0.1f));
        for (float y : {0.5f, 1.4f}) {
            const Vec3 mid = (a + b) * 0.5f + Vec3(0, y, 0);
            d.Box(P::Fence, mid,
                  std::abs(dlt.x) > std::abs(dlt.z) ? Vec3(len, 0.06f, 0.05f)
                                                    : Vec3(0.05f, 0.06f, len));
        }
    };
    fence(Vec3(YX0, 0, YZ1), Vec3(YX1, 0, YZ1));
    fence(Vec3(YX0, 0, YZ0), Vec3(YX0, 0, YZ1));
    fence(Vec3(YX1, 0, YZ0), Vec3(YX1, 0, YZ1));
    fence(Vec3(YX0, 0, YZ0), Vec3(-2.5f, 0, YZ0));
    fence(Vec3(2.5f, 0, YZ0), Vec3(YX1, 0, YZ0));
    for (float side : {-1.0f, 1.0f})
        d.Block(P::OuterWall, Vec3(side * 2.5f, 0, YZ0), Vec3(0.4f, 1.9f, 0.4f));
    // Trees round the building, in repeatable places.
    for (int k = 0; k < 18; ++k) {
        const float a = DressingHash(k, 71), b = DressingHash(k, 72);
        Vec3 at;
        switch (k % 4) {
            case 0:
                at = Vec3(YX0 + 3 + a * 8, 0, YZ0 + 4 + b * (YZ1 - YZ0 - 8));
                break;
            case 1:
                at = Vec3(YX1 - 3 - a * 8, 0, YZ0 + 4 + b * (YZ1 - YZ0 - 8));
                break;
            case 2:
                at = Vec3(-30 + a * 60, 0, 14 + b * 7);
                break;
            default:
                at = Vec3((a < 0.5f ? -1.0f : 1.0f) * (18 + b * 12), 0, -28 + a * 4);
                break;
        }
        const float h = 2.2f + 1.2f * b;
        d.Column(P::Trunk, at, 0.3f, h, 6, 0.7f);
        d.Lump(P::Leaves, at + Vec3(0, h + 0.6f, 0), Vec3(2.2f, 2.0f, 2.2f), 7);
        d.Lump(P::Leaves, at + Vec3(0.4f, h + 1.3f, -0.2f), Vec3(1.4f, 1.3f, 1.4f), 6);
    }
}

}  // namespace content

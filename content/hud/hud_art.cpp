// hud_art.cpp — painting the HUD's pictures into the atlas: a small distance-field painter
// (circles, rounded boxes, capsules, polygons; unions, cuts, strokes; flat or graded fills,
// dark outlines), the pictures themselves, and the base items with their icons.
#include "content/hud/hud_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/game_assets.h"            // Required for: Assets
#include "engine/ui/ui_draw.h"              // Required for: UITexture
#include "game/equipment/equipment_item.h"  // Required for: ItemDefinitionSO

namespace content {

namespace {

using eng::Vec2;

// 1024 / 128 gives 8 cells a row and 64 in all. Cell numbers run left to right, then down from the
// atlas's top row.
constexpr int ATLAS_SIZE = 1024;
constexpr int CELL = 128;  // every picture gets a cell; drawing units are its pixels, y down
constexpr int CELLS_PER_ROW = ATLAS_SIZE / CELL;
constexpr float OUTLINE = 4.5f;  // dark rim around icons, pixels

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba INK{0.07f, 0.07f, 0.11f, 0.95f};  // outlines and dark details
constexpr Rgba WHITE{1, 1, 1, 1};
constexpr Rgba LIGHT{0.80f, 0.82f, 0.88f, 1};  // the shaded side of white icons

// Clamping `t` lets callers pass positions beyond the ends of a gradient; they get the nearer end
// colour. Alpha is mixed like the other channels.
Rgba Mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// ---- distance functions, pixels --------------------------------------------------------------

float Circle(Vec2 p, Vec2 c, float r) {
    // The sign convention for every shape here: negative inside, zero on the edge, positive
    // outside, measured in pixels. Paint, Outline, Cut and Stroke all depend on it.
    return glm::length(p - c) - r;
}

// `half` is the full half size with the rounding included, so `r` must not exceed its smaller
// side. With c (64, 64), half (10, 10) and r 2, the point (80, 64) gives q (8, -8), length 8, less
// 2: 6 pixels outside the side at x 74.
float Box(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// `h` is how far along the segment the nearest point lies, clamped to its ends, which makes the
// caps round. `a` and `b` must differ, or the division is zero by zero.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Keeps the smallest squared distance to any edge and takes one square root at the end. The sign
// flips for each edge crossed, so the corners may run either way round. Neighbouring corners must
// differ, since each edge's squared length is a divisor.
template <size_t N>
float Polygon(Vec2 p, const std::array<Vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // The test takes in one end of an edge's height range and leaves out the other, so a
        // corner shared by two edges is not counted twice, and a level edge never flips the sign.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Outside both shapes this is the true distance to the nearer one. A start value of 1e9 acts as an
// empty shape in the loops that gather parts.
float Union(float a, float b) {
    return std::min(a, b);
}
// Keeps `a` where it lies outside `b`. The result may understate a distance but does not overstate
// it, which the block skipping in Paint needs.
float Cut(float a, float b) {
    return std::max(a, -b);
}
// A band of twice `halfWidth` centred on the shape's edge: a circle of radius 30 with half width 7
// becomes a ring from 23 to 37.
float Stroke(float d, float halfWidth) {
    return std::abs(d) - halfWidth;
}
// `p` turned by `deg` degrees about `c` (clockwise on screen).
Vec2 Turn(Vec2 p, Vec2 c, float deg) {
    // Shapes are turned by turning the sample point, so the picture moves the opposite way to the
    // point. With y down, 90 degrees takes a point just right of `c` to just above it.
    const float a = deg * 3.14159265f / 180.0f, cs = std::cos(a), sn = std::sin(a);
    const Vec2 d = p - c;
    return c + Vec2(cs * d.x + sn * d.y, -sn * d.x + cs * d.y);
}

// ---- the painter -------------------------------------------------------------------------------

class Painter {
public:
    // Cell 14 is column 6 of row 1, so its left column is 768 and its top row 128. There is no
    // range check: `cell` must be below 64.
    Painter(eng::UITexture& atlas, int cell) : atlas_(atlas) {
        x0_ = (cell % CELLS_PER_ROW) * CELL;
        top_ = (cell / CELLS_PER_ROW) * CELL;
    }

    // Paints where `sdf` is negative with the colour `fill` gives at each pixel, smoothing the
    // edge over one pixel.
    // The cell is walked in blocks: a block whose centre lies farther outside the shape than
    // its half diagonal is skipped whole (the distances here never overstate how far a point is).
    template <typename Sdf, typename Fill>
    void Paint(Sdf sdf, Fill fill) {
        constexpr int BLOCK = 8;
        // Half the diagonal of an 8 pixel block, about 5.66, plus the half pixel by which a
        // smoothed edge reaches past the shape.
        constexpr float REACH = BLOCK * 0.70711f + 0.5f;
        for (int by = 0; by < CELL; by += BLOCK) {
            for (int bx = 0; bx < CELL; bx += BLOCK) {
                // A shape that switches part of itself off by adding 99 overstates distances
                // there, so its border must suit the blocks. DrawRing's shine stops at x 52, the
                // centre of the block from 48 to 56; the test there is "greater than 52", so that
                // block is still walked and its left half painted.
                if (sdf(Vec2(bx + BLOCK / 2, by + BLOCK / 2)) > REACH) continue;
                for (int y = by; y < by + BLOCK; ++y) {
                    for (int x = bx; x < bx + BLOCK; ++x) {
                        const Vec2 p(x + 0.5f, y + 0.5f);
                        // Coverage falls from 1 at half a pixel inside to 0 at half a pixel
                        // outside; a pixel centre exactly on the edge gets 0.5.
                        const float cover = std::clamp(0.5f - sdf(p), 0.0f, 1.0f);
                        if (cover <= 0) continue;
                        Rgba c = fill(p);
                        c.a *= cover;
                        Blend(x, y, c);
                    }
                }
            }
        }
    }
    template <typename Sdf>
    void Paint(Sdf sdf, Rgba color) {
        Paint(sdf, [color](Vec2) { return color; });
    }
    // A dark rim `width` pixels around the shape.
    template <typename Sdf>
    void Outline(Sdf sdf, float width = OUTLINE, Rgba ink = INK) {
        // Fills the whole grown shape, its inside included, so an outline has to be painted before
        // the colours it surrounds. Painted afterwards it would cover them.
        Paint([&](Vec2 p) { return sdf(p) - width; }, ink);
    }

private:
    void Blend(int x, int y, Rgba c) {
        // Picture row 0 of cell 0 lands in stored row 1023. CellSprite turns v over in the same
        // way, and the two must stay in step.
        const int row = ATLAS_SIZE - 1 - (top_ + y);  // rows are stored bottom up
        uint8_t* px = &atlas_.pixels[(static_cast<size_t>(row) * ATLAS_SIZE + x0_ + x) * 4];
        const float da = px[3] / 255.0f;
        // Source-over blending with colour kept unmultiplied, hence the division by the resulting
        // alpha below. Half-opaque paint on a blank pixel gives alpha 0.5 and the paint's own
        // colour, with nothing of the dark colour stored beneath.
        const float a = c.a + da * (1 - c.a);
        auto mix = [&](float src, uint8_t dst) {
            // Guards the division when both paint and pixel are fully transparent. Both returns
            // must have the type uint8_t, or the lambda's return type cannot be deduced.
            if (a <= 0) return dst;
            const float v = (src * c.a + dst / 255.0f * da * (1 - c.a)) / a;
            return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        px[0] = mix(c.r, px[0]);
        px[1] = mix(c.g, px[1]);
        px[2] = mix(c.b, px[2]);
        px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }

    eng::UITexture& atlas_;
    int x0_ = 0;   // the cell's left column
    int top_ = 0;  // the cell's top row, counted from the top
};

// A fill graded from `top` at y0 to `bottom` at y1.
auto Graded(Rgba top, Rgba bottom, float y0 = 8, float y1 = 120) {
    // Captures by value because the returned lambda outlives the arguments. By default y 64 is the
    // halfway point: (64 - 8) / 112 = 0.5. `y0` and `y1` must differ.
    return [=](Vec2 p) { return Mix(top, bottom, (p.y - y0) / (y1 - y0)); };
}

// ---- palettes
// ------------------------------------------------------------------------------------

struct Metal {
    Rgba light, dark;
};
constexpr Metal STEEL{{0.90f, 0.93f, 0.98f, 1}, {0.52f, 0.57f, 0.68f, 1}};
constexpr Metal DARK_STEEL{{0.72f, 0.76f, 0.84f, 1}, {0.32f, 0.35f, 0.45f, 1}};
constexpr Metal GOLD{{1.00f, 0.88f, 0.42f, 1}, {0.78f, 0.50f, 0.12f, 1}};
constexpr Metal SILVER{{0.97f, 0.97f, 1.00f, 1}, {0.62f, 0.64f, 0.74f, 1}};
constexpr Metal LEATHER{{0.72f, 0.47f, 0.27f, 1}, {0.42f, 0.25f, 0.13f, 1}};
constexpr Metal RED_CLOTH{{0.86f, 0.24f, 0.22f, 1}, {0.50f, 0.10f, 0.12f, 1}};
constexpr Metal IRON{{0.50f, 0.52f, 0.58f, 1}, {0.22f, 0.23f, 0.28f, 1}};
constexpr Metal WHITE_ICON{WHITE, LIGHT};

// The gradient spans the cell, not the shape, so the parts of a picture share one light from
// above. A part at y 92 is already three quarters of the way to the dark colour.
auto Shade(const Metal& m) {
    return Graded(m.light, m.dark);
}

// ---- weapons
// -------------------------------------------------------------------------------------

struct SwordShape {
    float bladeHalf;  // half width of the blade
    // Measured in the upright drawing with y down, so a smaller value makes a longer blade: 10
    // gives one that runs from y 10 to 88.
    float tipY;       // where the point is
    float guardHalf;  // half width of the cross-guard
};

// A sword pointing up and to the right, drawn upright and turned 45°.
void DrawSword(Painter& pt, const SwordShape& s, const Metal& blade, const Metal& guard,
               const Metal& grip, const Metal& pommel) {
    const Vec2 c(64, 64);
    // Takes a cell pixel into the upright drawing. A pixel near (26, 26), up and left of the
    // centre, lands on (64, 10), so a tip at y 10 shows toward the cell's upper left. Turning
    // keeps lengths, so outlines stay 4.5 pixels wide.
    auto up = [c](Vec2 p) { return Turn(p, c, -45); };
    const float guardY = 92;
    auto bladeSdf = [=](Vec2 p) {
        const Vec2 q = up(p);
        const std::array<Vec2, 5> v{Vec2(64, s.tipY), Vec2(64 + s.bladeHalf, s.tipY + 14),
                                    Vec2(64 + s.bladeHalf, guardY - 4),
                                    Vec2(64 - s.bladeHalf, guardY - 4),
                                    Vec2(64 - s.bladeHalf, s.tipY + 14)};
        return Polygon(q, v);
    };
    // The parts overlap by about a pixel to leave no gaps: the blade ends at y 88 and the guard
    // starts at 87, the guard ends at 97 and the grip starts at 96. The pommel reaches y 130, past
    // the cell's 128, but the turn brings it back inside.
    auto guardSdf = [=](Vec2 p) { return Box(up(p), Vec2(64, guardY), Vec2(s.guardHalf, 5), 3); };
    auto gripSdf = [=](Vec2 p) { return Box(up(p), Vec2(64, guardY + 15), Vec2(5, 11), 2); };
    auto pommelSdf = [=](Vec2 p) { return Circle(up(p), Vec2(64, guardY + 31), 7); };
    auto all = [=](Vec2 p) {
        return Union(Union(bladeSdf(p), guardSdf(p)), Union(gripSdf(p), pommelSdf(p)));
    };
    // One outline around the union of the parts gives a single rim with no dark seams where they
    // meet. Most pictures below follow this pattern.
    pt.Outline(all);
    pt.Paint(bladeSdf, [=](Vec2 p) {
        const Vec2 q = up(p);
        // Shaded across the blade rather than down the cell: light at one side, dark at the other,
        // `2 * bladeHalf` apart in the upright drawing.
        return Mix(blade.light, blade.dark, (q.x - (64 - s.bladeHalf)) / (2 * s.bladeHalf));
    });
    // The fuller: a groove down the middle of the blade.
    pt.Paint(
        [=](Vec2 p) {
            return Box(up(p), Vec2(64, (s.tipY + guardY) / 2 + 4),
                       Vec2(1.5f, (guardY - s.tipY) / 2 - 16), 1);
        },
        Mix(blade.dark, INK, 0.2f));
    // Painted after the blade so that the guard covers its foot.
    pt.Paint(guardSdf, Shade(guard));
    pt.Paint(gripSdf, Shade(grip));
    pt.Paint(pommelSdf, Shade(pommel));
}

// ---- armour pieces
// -------------------------------------------------------------------------------

void DrawHelmet(Painter& pt, const Metal& m, bool visor, const Metal& trim) {
    // The circle is cut off below y 86 and the box from y 76 to 104 carries the sides straight
    // down. Where they overlap the join is hidden.
    auto dome = [](Vec2 p) {
        return Union(Cut(Circle(p, Vec2(64, 66), 44), Box(p, Vec2(64, 116), Vec2(60, 30), 0)),
                     Box(p, Vec2(64, 90), Vec2(44, 14), 8));
    };
    auto plume = [](Vec2 p) { return Capsule(p, Vec2(64, 26), Vec2(88, 17), 7); };
    // The plume is left out of the outline when there is no visor; otherwise a dark plume shape
    // would remain with no colour over it.
    auto all = [&](Vec2 p) { return visor ? Union(dome(p), plume(p)) : dome(p); };
    pt.Outline(all);
    // Before the dome, which then covers the plume's root.
    if (visor) pt.Paint(plume, Shade(RED_CLOTH));
    pt.Paint(dome, Shade(m));
    // A band of trim over the brow and a ridge over the crown.
    pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 62), Vec2(44, 4), 2); }, trim.light);
    pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 40), Vec2(3, 18), 2); }, Mix(m.light, WHITE, .5f));
    if (visor) {
        // Three slits at y 74, 83 and 92, narrowing downward with half widths 30, 26 and 22.
        for (int i = 0; i < 3; ++i) {
            const float y = 74 + 9.0f * i;
            const float w = 30 - 4.0f * i;
            pt.Paint([y, w](Vec2 p) { return Box(p, Vec2(64, y), Vec2(w, 2.2f), 1); }, INK);
        }
    } else {
        // The dark eye opening goes first; the metal nose piece is then painted across its middle
        // and splits it in two.
        pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 76), Vec2(32, 5), 3); }, INK);
        pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 86), Vec2(5, 16), 2); }, Shade(m));
    }
}

float TorsoSdf(Vec2 p) {
    const std::array<Vec2, 9> v{Vec2(20, 34),   Vec2(44, 20),  Vec2(64, 30),
                                Vec2(84, 20),   Vec2(108, 34), Vec2(98, 70),
                                Vec2(100, 110), Vec2(28, 110), Vec2(30, 70)};
    // The neck: a circle that reaches down to y 34, below the polygon's own notch at y 30, and so
    // rounds it.
    return Cut(Polygon(p, v), Circle(p, Vec2(64, 18), 16));
}

// `rivets` chooses more than the studs: it also turns the shoulder discs to dark steel and drops
// the ridge and the waist line.
void DrawCuirass(Painter& pt, const Metal& m, bool rivets) {
    auto pauldrons = [](Vec2 p) {
        return Union(Circle(p, Vec2(24, 40), 15), Circle(p, Vec2(104, 40), 15));
    };
    pt.Outline([&](Vec2 p) { return Union(TorsoSdf(p), pauldrons(p)); });
    pt.Paint(TorsoSdf, Shade(m));
    pt.Paint(pauldrons, Shade(rivets ? DARK_STEEL : m));
    if (rivets) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Columns at x 43, 57, 71 and 85, centred on 64; rows at y 48, 63, 78 and 93.
                const Vec2 at(43 + 14.0f * c, 48 + 15.0f * r);
                pt.Paint([at](Vec2 p) { return Circle(p, at, 3.2f); }, GOLD.light);
            }
    } else {
        pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 70), Vec2(2.5f, 34), 1); },
                 Mix(m.light, WHITE, 0.6f));
        pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 96), Vec2(34, 2.5f), 1); }, m.dark);
    }
}

void DrawGauntlet(Painter& pt, const Metal& m) {
    auto cuff = [](Vec2 p) { return Box(p, Vec2(64, 106), Vec2(26, 14), 5); };
    auto palm = [](Vec2 p) { return Box(p, Vec2(66, 70), Vec2(26, 24), 10); };
    auto fingers = [](Vec2 p) {
        // Far outside everything, so the first Union simply takes the first finger.
        float d = 1e9f;
        const float xs[4] = {46, 59, 72, 85}, tops[4] = {30, 20, 20, 30};
        for (int i = 0; i < 4; ++i)
            d = Union(d, Capsule(p, Vec2(xs[i], 60), Vec2(xs[i], tops[i]), 6.2f));
        return d;
    };
    auto thumb = [](Vec2 p) { return Capsule(p, Vec2(44, 82), Vec2(24, 58), 7.5f); };
    auto all = [&](Vec2 p) { return Union(Union(cuff(p), palm(p)), Union(fingers(p), thumb(p))); };
    // After the rim, the order hides the joints: the palm covers the roots of the fingers and
    // thumb, and the cuff covers the palm's lower edge.
    pt.Outline(all);
    pt.Paint(fingers, Shade(m));
    pt.Paint(thumb, Shade(m));
    pt.Paint(palm, Shade(m));
    pt.Paint(cuff, Shade(DARK_STEEL));
    // Knuckle plates.
    pt.Paint([](Vec2 p) { return Box(p, Vec2(66, 54), Vec2(24, 3), 1.5f); }, m.dark);
}

void DrawBracer(Painter& pt) {
    auto guard = [](Vec2 p) {
        const std::array<Vec2, 4> v{Vec2(40, 16), Vec2(88, 16), Vec2(98, 112), Vec2(30, 112)};
        // Subtracting 4 grows the polygon by 4 pixels and rounds its corners; the other pictures
        // that subtract from Polygon do the same.
        return Polygon(p, v) - 4;
    };
    pt.Outline(guard);
    pt.Paint(guard, Shade(LEATHER));
    for (int i = 0; i < 3; ++i) {
        // Straps at y 36, 64 and 92. Their half widths grow with y to 40, 44.2 and 48.4, following
        // the guard as it widens downward.
        const float y = 36 + 28.0f * i;
        pt.Paint([y](Vec2 p) { return Box(p, Vec2(64, y), Vec2(40 + 1.5f * (y - 36) / 10, 5), 1); },
                 Shade(DARK_STEEL));
        pt.Paint([y](Vec2 p) { return Box(p, Vec2(64, y), Vec2(6, 7), 2); }, GOLD.light);
    }
}

void DrawBoot(Painter& pt, const Metal& m, bool greave) {
    auto boot = [](Vec2 p) {
        const std::array<Vec2, 7> v{Vec2(38, 12),   Vec2(76, 12),  Vec2(76, 74), Vec2(108, 86),
                                    Vec2(114, 108), Vec2(32, 108), Vec2(34, 60)};
        return Polygon(p, v) - 3;
    };
    auto sole = [](Vec2 p) { return Box(p, Vec2(73, 110), Vec2(42, 5), 3); };
    pt.Outline([&](Vec2 p) { return Union(boot(p), sole(p)); });
    pt.Paint(boot, Shade(m));
    // Painted after the boot: the sole starts at y 105 and covers the boot's lower edge, which the
    // rounding carries down to about 111.
    pt.Paint(sole, INK);
    if (greave) {
        pt.Paint([](Vec2 p) { return Circle(p, Vec2(57, 30), 14); }, Shade(SILVER));
        pt.Paint([](Vec2 p) { return Box(p, Vec2(57, 58), Vec2(3, 16), 1); }, STEEL.light);
    } else {
        pt.Paint([](Vec2 p) { return Box(p, Vec2(57, 20), Vec2(22, 6), 2); },
                 Mix(m.light, WHITE, 0.3f));
        pt.Paint([](Vec2 p) { return Box(p, Vec2(90, 92), Vec2(14, 2), 1); }, m.dark);
    }
}

// A ring: the band, then its head (a flat seal, a gem or nothing).
enum class RingHead { Seal, None, Ruby, Sapphire };

void DrawRing(Painter& pt, const Metal& band, RingHead head) {
    // A ring from radius 23 to 37 about (64, 76). Its top is at y 39, so each of the heads
    // overlaps it.
    auto bandSdf = [](Vec2 p) { return Stroke(Circle(p, Vec2(64, 76), 30), 7); };
    auto seal = [](Vec2 p) { return Box(p, Vec2(64, 42), Vec2(18, 12), 4); };
    auto gem = [](Vec2 p) { return Circle(p, Vec2(64, 40), 17); };
    auto diamond = [](Vec2 p) {
        const std::array<Vec2, 4> v{Vec2(64, 16), Vec2(86, 40), Vec2(64, 62), Vec2(42, 40)};
        return Polygon(p, v) - 1;
    };
    auto headSdf = [&](Vec2 p) {
        // With no head the distance is 1e9, so the union below leaves the band's outline as it is.
        // A new RingHead needs a case here and in the painting switch further down; with just one
        // of them it would lack either its rim or its colour.
        switch (head) {
            case RingHead::Seal:
                return seal(p);
            case RingHead::Ruby:
                return gem(p);
            case RingHead::Sapphire:
                return diamond(p);
            case RingHead::None:
                break;
        }
        return 1e9f;
    };
    pt.Outline([&](Vec2 p) { return Union(bandSdf(p), headSdf(p)); });
    pt.Paint(bandSdf, Shade(band));
    // The shine on the band's upper left.
    pt.Paint([](Vec2 p) { return Stroke(Circle(p, Vec2(64, 76), 30), 2) + (p.x > 52 ? 99 : 0); },
             Rgba{1, 1, 1, 0.7f});
    switch (head) {
        case RingHead::Seal:
            pt.Paint(seal, Shade(band));
            pt.Paint([](Vec2 p) { return Stroke(Circle(p, Vec2(64, 42), 6), 1.6f); }, band.dark);
            break;
        case RingHead::Ruby:
            // The gradient runs over the gem's own height, about y 23 to 57. The default range of
            // 8 to 120 would show just a narrow part of it.
            pt.Paint(gem, Graded({1.0f, 0.45f, 0.45f, 1}, {0.6f, 0.02f, 0.08f, 1}, 24, 56));
            pt.Paint([](Vec2 p) { return Circle(p, Vec2(58, 34), 5); }, Rgba{1, 1, 1, 0.8f});
            break;
        case RingHead::Sapphire:
            pt.Paint(diamond, Graded({0.65f, 0.75f, 1.0f, 1}, {0.25f, 0.12f, 0.70f, 1}, 18, 62));
            pt.Paint([](Vec2 p) { return Box(p, Vec2(60, 34), Vec2(3, 3), 1); },
                     Rgba{1, 1, 1, 0.85f});
            break;
        case RingHead::None:
            pt.Paint([](Vec2 p) { return Stroke(Circle(p, Vec2(64, 76), 30), 1.2f); }, band.dark);
            break;
    }
}

// ---- button icons
// --------------------------------------------------------------------------------

void DrawFist(Painter& pt) {
    auto hand = [](Vec2 p) { return Box(p, Vec2(66, 70), Vec2(34, 28), 14); };
    auto knuckles = [](Vec2 p) {
        float d = 1e9f;
        // Knuckles at x 44, 59, 74 and 89, the middle two 3 pixels higher.
        for (int i = 0; i < 4; ++i)
            d = Union(d, Circle(p, Vec2(44 + 15.0f * i, 46 - (i == 1 || i == 2 ? 3 : 0)), 11));
        return d;
    };
    auto thumb = [](Vec2 p) { return Capsule(p, Vec2(38, 80), Vec2(74, 76), 9); };
    auto wrist = [](Vec2 p) { return Box(p, Vec2(66, 108), Vec2(22, 12), 4); };
    pt.Outline(
        [&](Vec2 p) { return Union(Union(hand(p), knuckles(p)), Union(thumb(p), wrist(p))); });
    pt.Paint(wrist, Shade(WHITE_ICON));
    pt.Paint(hand, Shade(WHITE_ICON));
    pt.Paint(knuckles, Shade(WHITE_ICON));
    for (int i = 1; i < 4; ++i) {
        // The grooves fall midway between knuckles: 51.5, 66.5 and 81.5.
        const float x = 36.5f + 15.0f * i;
        pt.Paint([x](Vec2 p) { return Capsule(p, Vec2(x, 44), Vec2(x, 66), 1.4f); }, INK);
    }
    // The thumb has the same colours as the hand it crosses, so it needs an edge of its own.
    // Painting the thumb afterwards covers the inner half of this line and leaves about 1.4 pixels
    // around it.
    pt.Paint([](Vec2 p) { return Stroke(Capsule(p, Vec2(38, 80), Vec2(74, 76), 9), 1.4f); }, INK);
    pt.Paint(thumb, Shade(WHITE_ICON));
}

// A leg kicking forward: thigh, shin and boot, with impact lines before the toe.
void DrawKick(Painter& pt) {
    // Thigh and shin share the point (44, 62) and the radius 12, which makes a smooth knee.
    auto leg = [](Vec2 p) {
        return Union(Capsule(p, Vec2(23, 22), Vec2(44, 62), 12),
                     Capsule(p, Vec2(44, 62), Vec2(80, 78), 12));
    };
    auto boot = [](Vec2 p) {
        const std::array<Vec2, 6> v{Vec2(70, 62),  Vec2(98, 60), Vec2(112, 66),
                                    Vec2(114, 84), Vec2(96, 92), Vec2(70, 94)};
        return Polygon(p, v) - 3;
    };
    pt.Outline([&](Vec2 p) { return Union(leg(p), boot(p)); });
    pt.Paint(leg, Shade(WHITE_ICON));
    pt.Paint(boot, Graded({0.95f, 0.95f, 1.0f, 1}, {0.70f, 0.72f, 0.80f, 1}, 60, 94));
    pt.Paint([](Vec2 p) { return Box(p, Vec2(90, 92), Vec2(22, 3), 1.5f); }, INK);
    // Impact before the toe.
    const Vec2 ends[3][2] = {{Vec2(106, 42), Vec2(113, 29)},
                             {Vec2(116, 54), Vec2(120, 46)},
                             {Vec2(104, 104), Vec2(110, 114)}};
    for (const auto& e : ends) {
        auto line = [&e](Vec2 p) { return Capsule(p, e[0], e[1], 3); };
        // The impact lines stand clear of the leg, so each gets its own thinner rim, painted just
        // before the line itself.
        pt.Outline(line, 3);
        pt.Paint(line, WHITE);
    }
}

// A knife pointing up and to the left like the sword, drawn upright, turned 45° and scaled up a
// little to fill the cell: a broad blade with a straight spine whose edge curves up to the point,
// a bolster and a handle with two rivets. Shorter, broader and single-edged beside the sword,
// with no cross-guard.
void DrawKnife(Painter& pt) {
    constexpr float SCALE = 1.12f;
    const Vec2 c(64, 64);
    // Dividing the offset by SCALE makes the picture larger: a cell pixel 11.2 from the centre
    // samples the drawing at 10. The shapes multiply their distances by SCALE to undo the
    // shrinking.
    auto up = [c](Vec2 p) { return c + (Turn(p, c, -45) - c) / SCALE; };
    const std::array<Vec2, 8> outline{Vec2(53, 72), Vec2(53, 24), Vec2(57, 6),  Vec2(65, 13),
                                      Vec2(72, 25), Vec2(77, 40), Vec2(79, 56), Vec2(79, 72)};
    // Distances come back in cell pixels, so outlines keep their width.
    auto blade = [=](Vec2 p) { return SCALE * (Polygon(up(p), outline) - 1); };
    // The shape moved 7 units toward the spine: what it leaves of the blade is the edge's bevel.
    auto bevel = [=](Vec2 p) {
        // Adding 7 to the sample's x moves the subtracted copy 7 units toward smaller x, leaving a
        // strip about 7.8 cell pixels wide along the curved edge.
        return Cut(blade(p), SCALE * (Polygon(up(p) + Vec2(7, 0), outline) - 1));
    };
    auto bolster = [=](Vec2 p) { return SCALE * Box(up(p), Vec2(66, 77), Vec2(15, 5), 2.5f); };
    auto handle = [=](Vec2 p) { return SCALE * Box(up(p), Vec2(66, 100), Vec2(10, 19), 7); };
    pt.Outline([&](Vec2 p) { return Union(Union(blade(p), bolster(p)), handle(p)); });
    // Shaded from the spine at x 53 to the edge at 79, which is 26 units in the upright drawing.
    pt.Paint(blade, [=](Vec2 p) { return Mix(WHITE, LIGHT, (up(p).x - 53) / 26); });
    pt.Paint(bevel, Mix(LIGHT, INK, 0.22f));
    pt.Paint(handle, Graded(LIGHT, {0.56f, 0.58f, 0.66f, 1}, 60, 128));
    pt.Paint(bolster, Shade(WHITE_ICON));
    // Drawn after handle and bolster, at y 82, where the bolster's lower edge meets the handle.
    pt.Paint([=](Vec2 p) { return SCALE * Box(up(p), Vec2(66, 82), Vec2(10, 1.2f), 0.5f); }, INK);
    for (const float y : {93.0f, 109.0f})
        pt.Paint([=](Vec2 p) { return SCALE * Circle(up(p), Vec2(66, y), 3.4f); }, INK);
}

float AnvilSdf(Vec2 p) {
    const std::array<Vec2, 12> v{Vec2(12, 46),  Vec2(34, 40),  Vec2(112, 40), Vec2(112, 58),
                                 Vec2(88, 62),  Vec2(78, 84),  Vec2(98, 100), Vec2(98, 112),
                                 Vec2(30, 112), Vec2(30, 100), Vec2(50, 84),  Vec2(40, 62)};
    // A plain function rather than a lambda, since it captures nothing and serves both the outline
    // and the fill.
    return Polygon(p, v) - 2;
}

void DrawAnvil(Painter& pt) {
    pt.Outline(AnvilSdf);
    pt.Paint(AnvilSdf, Shade(IRON));
    pt.Paint([](Vec2 p) { return Box(p, Vec2(74, 44), Vec2(36, 3), 1.5f); },
             Rgba{0.85f, 0.87f, 0.92f, 1});
    // Sparks over the face.
    const Vec2 sparks[4] = {Vec2(58, 22), Vec2(76, 14), Vec2(92, 26), Vec2(70, 30)};
    const float sizes[4] = {5, 4, 4.5f, 3};
    for (int i = 0; i < 4; ++i) {
        const Vec2 c = sparks[i];
        const float r = sizes[i];
        // The orange disc is 2 pixels larger than the yellow one painted over it, so it remains as
        // a glowing rim; the sparks get no dark outline.
        pt.Paint([=](Vec2 p) { return Circle(p, c, r + 2); }, Rgba{0.9f, 0.3f, 0.05f, 0.9f});
        pt.Paint([=](Vec2 p) { return Circle(p, c, r); }, Rgba{1.0f, 0.92f, 0.4f, 1});
    }
}

void DrawPause(Painter& pt) {
    auto bars = [](Vec2 p) {
        return Union(Box(p, Vec2(46, 64), Vec2(11, 34), 4), Box(p, Vec2(82, 64), Vec2(11, 34), 4));
    };
    pt.Outline(bars);
    pt.Paint(bars, Shade(WHITE_ICON));
}

float GearSdf(Vec2 p) {
    const Vec2 c(64, 64);
    // The eight teeth stand 45 degrees apart and reach from radius 28 to 52, so their roots lie
    // inside the disc of radius 34. The hole is cut last, through everything joined so far.
    float d = Circle(p, c, 34);
    for (int i = 0; i < 8; ++i)
        d = Union(d, Box(Turn(p, c, 45.0f * i), Vec2(64, 24), Vec2(9, 12), 3));
    return Cut(d, Circle(p, c, 14));
}

void DrawGear(Painter& pt) {
    // The rim also grows inward, so the hole of radius 14 keeps about 9.5 pixels of clear radius.
    pt.Outline(GearSdf);
    pt.Paint(GearSdf, Shade(WHITE_ICON));
}

void DrawSpeed(Painter& pt) {
    auto arrows = [](Vec2 p) {
        const std::array<Vec2, 3> a{Vec2(22, 32), Vec2(62, 64), Vec2(22, 96)};
        const std::array<Vec2, 3> b{Vec2(62, 32), Vec2(102, 64), Vec2(62, 96)};
        return Union(Polygon(p, a), Polygon(p, b)) - 4;
    };
    pt.Outline(arrows);
    pt.Paint(arrows, Shade(WHITE_ICON));
}

void DrawCrosshair(Painter& pt, bool on) {
    const Vec2 c(64, 64);
    auto sight = [c](Vec2 p) {
        // A ring from radius 28.5 to 39.5, crossed by four ticks that stop 24 pixels short of the
        // centre and leave room for the dot.
        float d = Stroke(Circle(p, c, 34), 5.5f);
        d = Union(d, Capsule(p, Vec2(64, 14), Vec2(64, 40), 5));
        d = Union(d, Capsule(p, Vec2(64, 88), Vec2(64, 114), 5));
        d = Union(d, Capsule(p, Vec2(14, 64), Vec2(40, 64), 5));
        d = Union(d, Capsule(p, Vec2(88, 64), Vec2(114, 64), 5));
        return d;
    };
    auto dot = [c](Vec2 p) { return Circle(p, c, 10); };
    if (on) {
        // The faint halo goes beneath the outline and the sight. The off state has neither halo
        // nor dot and uses weaker, partly transparent colours.
        pt.Paint([c](Vec2 p) { return Circle(p, c, 46); }, Rgba{0.45f, 1.0f, 0.35f, 0.22f});
        pt.Outline([&](Vec2 p) { return Union(sight(p), dot(p)); });
        pt.Paint(sight, Graded({0.75f, 1.0f, 0.55f, 1}, {0.30f, 0.85f, 0.25f, 1}));
        pt.Paint(dot, Rgba{1.0f, 0.35f, 0.25f, 1});
    } else {
        pt.Outline(sight, 3.5f, Rgba{0.07f, 0.07f, 0.11f, 0.7f});
        pt.Paint(sight, Rgba{0.62f, 0.64f, 0.70f, 0.85f});
        // Struck through: auto-hunt is off.
        auto slash = [](Vec2 p) { return Capsule(p, Vec2(30, 98), Vec2(98, 30), 5); };
        pt.Outline(slash, 3.5f);
        pt.Paint(slash, Rgba{0.90f, 0.30f, 0.28f, 1});
    }
}

void DrawHero(Painter& pt) {
    auto head = [](Vec2 p) { return Circle(p, Vec2(64, 42), 22); };
    auto body = [](Vec2 p) {
        // The rounded box would run on to y 138, past the cell; the cut ends it in a straight line
        // at y 118 and leaves room for the rim.
        return Cut(Box(p, Vec2(64, 104), Vec2(40, 34), 26), Box(p, Vec2(64, 130), Vec2(60, 12), 0));
    };
    pt.Outline([&](Vec2 p) { return Union(head(p), body(p)); });
    pt.Paint(body, Shade(WHITE_ICON));
    pt.Paint(head, Shade(WHITE_ICON));
}

void DrawHeart(Painter& pt) {
    auto heart = [](Vec2 p) {
        // The triangle's top edge runs level at y 64 through the lower halves of the two circles,
        // closing the space beneath them down to the point.
        const std::array<Vec2, 3> tip{Vec2(22, 64), Vec2(106, 64), Vec2(64, 108)};
        return Union(Union(Circle(p, Vec2(44, 50), 24), Circle(p, Vec2(84, 50), 24)),
                     Polygon(p, tip));
    };
    pt.Outline(heart);
    pt.Paint(heart, Graded({1.0f, 0.45f, 0.45f, 1}, {0.75f, 0.08f, 0.15f, 1}, 26, 108));
    pt.Paint([](Vec2 p) { return Circle(p, Vec2(40, 44), 7); }, Rgba{1, 1, 1, 0.6f});
}

void DrawStar(Painter& pt) {
    std::array<Vec2, 10> v{};
    for (int i = 0; i < 10; ++i) {
        // A full star: its inner corners far enough out that the level's digits sit on gold.
        const float r = i % 2 == 0 ? 56.0f : 36.0f, a = (i * 36.0f - 90) * 3.14159265f / 180.0f;
        // Corners every 36 degrees, starting straight up because of the -90: corner 0 is at (64,
        // 10). Even corners lie on radius 56, odd ones on 36.
        v[i] = Vec2(64 + r * std::cos(a), 66 + r * std::sin(a));
    }
    auto star = [v](Vec2 p) { return Polygon(p, v) - 2; };
    pt.Outline(star);
    pt.Paint(star, Shade(GOLD));
}

void DrawSkull(Painter& pt) {
    auto head = [](Vec2 p) {
        return Union(Circle(p, Vec2(64, 54), 38), Box(p, Vec2(64, 92), Vec2(24, 16), 6));
    };
    pt.Outline(head);
    // The face comes after the bone colour, because the eyes, nose and tooth lines are dark paint
    // over it, not holes cut in the shape.
    pt.Paint(head, Graded({0.98f, 0.96f, 0.90f, 1}, {0.76f, 0.72f, 0.64f, 1}));
    pt.Paint([](Vec2 p) { return Circle(p, Vec2(48, 60), 11); }, INK);
    pt.Paint([](Vec2 p) { return Circle(p, Vec2(80, 60), 11); }, INK);
    const std::array<Vec2, 3> nose{Vec2(64, 70), Vec2(71, 82), Vec2(57, 82)};
    pt.Paint([nose](Vec2 p) { return Polygon(p, nose); }, INK);
    for (int i = 0; i < 3; ++i) {
        const float x = 54 + 10.0f * i;
        pt.Paint([x](Vec2 p) { return Box(p, Vec2(x, 100), Vec2(1.5f, 7), 0.5f); }, INK);
    }
}

void DrawQuest(Painter& pt) {
    auto sheet = [](Vec2 p) { return Box(p, Vec2(64, 64), Vec2(32, 44), 6); };
    pt.Outline(sheet);
    pt.Paint(sheet, Graded({1.0f, 0.93f, 0.72f, 1}, {0.86f, 0.70f, 0.42f, 1}));
    auto mark = [](Vec2 p) {
        // The stroke's round end stops at y 79 and the dot starts at 82.5, so they stay apart.
        return Union(Capsule(p, Vec2(64, 36), Vec2(64, 72), 7), Circle(p, Vec2(64, 90), 7.5f));
    };
    pt.Paint(mark, Rgba{0.80f, 0.20f, 0.12f, 1});
}

void DrawRetry(Painter& pt) {
    const Vec2 c(64, 66);
    auto arc = [c](Vec2 p) {
        // Open at the upper right, where the arrow head sits.
        const bool gap = p.x > c.x && p.y < c.y;
        return Stroke(Circle(p, c, 36), 7) + (gap ? 99.0f : 0.0f);
    };
    auto head = [](Vec2 p) {
        const std::array<Vec2, 3> v{Vec2(82, 10), Vec2(98, 44), Vec2(64, 40)};
        return Polygon(p, v) - 2;
    };
    pt.Outline([&](Vec2 p) { return Union(arc(p), head(p)); });
    pt.Paint(arc, Shade(WHITE_ICON));
    pt.Paint(head, Shade(WHITE_ICON));
}

void DrawHome(Painter& pt) {
    auto house = [](Vec2 p) {
        const std::array<Vec2, 3> roof{Vec2(16, 62), Vec2(64, 20), Vec2(112, 62)};
        // The doorway reaches y 115, one pixel below the wall's foot at 114, so it opens at the
        // bottom instead of leaving a sill.
        return Cut(Union(Polygon(p, roof) - 3, Box(p, Vec2(64, 86), Vec2(32, 28), 3)),
                   Box(p, Vec2(64, 100), Vec2(9, 15), 2));
    };
    pt.Outline(house);
    pt.Paint(house, Shade(WHITE_ICON));
}

// ---- faces
// ---------------------------------------------------------------------------------------

void DrawDisc(Painter& pt) {
    const Vec2 c(64, 64);
    // The rim is the 4 pixels of this larger disc that the next one leaves showing. Outline is not
    // used: 61 plus 4.5 would pass the cell's half width of 64.
    pt.Paint([c](Vec2 p) { return Circle(p, c, 61); }, Rgba{0.12f, 0.12f, 0.16f, 0.9f});
    pt.Paint([c](Vec2 p) { return Circle(p, c, 57); },
             Graded({1.0f, 1.0f, 1.0f, 1}, {0.62f, 0.62f, 0.66f, 1}, 8, 120));
    // A soft highlight over the upper half.
    pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 36), Vec2(36, 20), 20); }, Rgba{1, 1, 1, 0.28f});
}

// A rounded rect filling the cell (less a margin): edge, body and top light.
void DrawRoundedFace(Painter& pt, Vec2 half, float radius, Rgba edge, Rgba top, Rgba bottom,
                     float edgeWidth, float cy = 64) {
    const Vec2 c(64, cy);
    pt.Paint([=](Vec2 p) { return Box(p, c, half, radius); }, edge);
    // Taking `edgeWidth` off both the size and the radius keeps the border equally wide round the
    // corners, so the radius must be at least that large. The edge colour also lies beneath the
    // body: a body alpha of 0.94 over an edge of 0.95 ends near 0.997.
    pt.Paint([=](Vec2 p) { return Box(p, c, half - Vec2(edgeWidth), radius - edgeWidth); },
             Graded(top, bottom, cy - half.y, cy + half.y));
}

void DrawPanel(Painter& pt) {
    DrawRoundedFace(pt, Vec2(60), 26, Rgba{0.58f, 0.52f, 0.92f, 0.95f},
                    Rgba{0.13f, 0.13f, 0.22f, 0.94f}, Rgba{0.06f, 0.06f, 0.12f, 0.95f}, 3);
}

void DrawFrame(Painter& pt) {
    DrawRoundedFace(pt, Vec2(60), 20, WHITE, Rgba{0.36f, 0.36f, 0.36f, 0.95f},
                    Rgba{0.18f, 0.18f, 0.18f, 0.95f}, 6);
}

void DrawPill(Painter& pt) {
    DrawRoundedFace(pt, Vec2(60), 26, Rgba{0.14f, 0.14f, 0.18f, 0.95f}, WHITE,
                    Rgba{0.68f, 0.68f, 0.74f, 1}, 3);
    pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 22), Vec2(52, 12), 12); }, Rgba{1, 1, 1, 0.22f});
}

void DrawBar(Painter& pt) {
    // Centred at y 24 with half height 22, it fills y 2 to 46 of the cell. That matches the
    // picture height of 48 in FACE_ART; the rest of the cell stays blank.
    DrawRoundedFace(pt, Vec2(60, 22), 22, Rgba{0.10f, 0.10f, 0.14f, 0.95f}, WHITE,
                    Rgba{0.62f, 0.62f, 0.66f, 1}, 3, 24);
    pt.Paint([](Vec2 p) { return Box(p, Vec2(64, 13), Vec2(50, 4), 4); }, Rgba{1, 1, 1, 0.35f});
}

void DrawJoystickBase(Painter& pt) {
    const Vec2 c(64, 64);
    pt.Paint([c](Vec2 p) { return Circle(p, c, 58); }, Rgba{1, 1, 1, 0.16f});
    // After the faint disc, so the ring from radius 52 to 60 stays pure white where the two
    // overlap.
    pt.Paint([c](Vec2 p) { return Stroke(Circle(p, c, 56), 4); }, WHITE);
}

void DrawJoystickKnob(Painter& pt) {
    const Vec2 c(64, 64);
    pt.Paint([c](Vec2 p) { return Circle(p, c, 60); }, Rgba{0.1f, 0.1f, 0.14f, 0.6f});
    pt.Paint([c](Vec2 p) { return Circle(p, c, 55); }, Graded(WHITE, {0.70f, 0.72f, 0.80f, 1}));
}

// ---- the atlas
// -----------------------------------------------------------------------------------

enum class Face : int { Disc, Panel, Frame, Pill, Bar, JoystickBase, JoystickKnob, Count };

struct ItemArt {
    // Must equal the item's itemId exactly. ItemIconSprite takes the first match, so a repeated id
    // would hide the later picture.
    const char* id;          // base item id
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*draw)(Painter&);  // its picture
};

// An entry's position is its cell and its index in Art::items; these 14 take cells 0 to 13. A new
// entry moves the icon and face cells along, and their positions are worked out from ITEM_COUNT.
const ItemArt ITEM_ART[] = {
    {"simple_sword",
     [](Painter& p) {
         DrawSword(p, {9, 10, 24}, STEEL, GOLD, LEATHER, GOLD);
     }},
    {"great_sword",
     [](Painter& p) {
         DrawSword(p, {12.5f, 2, 32}, SILVER, GOLD, RED_CLOTH, GOLD);
     }},
    {"simple_helmet", [](Painter& p) { DrawHelmet(p, STEEL, false, DARK_STEEL); }},
    {"simple_armor", [](Painter& p) { DrawCuirass(p, STEEL, false); }},
    {"simple_gloves", [](Painter& p) { DrawGauntlet(p, STEEL); }},
    {"simple_boots", [](Painter& p) { DrawBoot(p, LEATHER, false); }},
    {"medium_helmet", [](Painter& p) { DrawHelmet(p, DARK_STEEL, true, GOLD); }},
    {"medium_armor", [](Painter& p) { DrawCuirass(p, RED_CLOTH, true); }},
    {"medium_gloves", [](Painter& p) { DrawBracer(p); }},
    {"medium_boots", [](Painter& p) { DrawBoot(p, DARK_STEEL, true); }},
    {"ring", [](Painter& p) { DrawRing(p, GOLD, RingHead::Seal); }},
    {"ring2", [](Painter& p) { DrawRing(p, SILVER, RingHead::None); }},
    {"kings_ring", [](Painter& p) { DrawRing(p, GOLD, RingHead::Ruby); }},
    {"queens_ring", [](Painter& p) { DrawRing(p, SILVER, RingHead::Sapphire); }},
};
constexpr int ITEM_COUNT = static_cast<int>(std::size(ITEM_ART));

// The order must follow HudIcon, whose value is the index here. The assertion below checks the
// number of entries, not their order, so a swapped pair would compile and show the wrong icons.
void (*const ICON_ART[])(Painter&) = {
    [](Painter& p) {
        DrawSword(p, {9, 8, 26}, WHITE_ICON, WHITE_ICON, WHITE_ICON, WHITE_ICON);
    },
    DrawFist,
    DrawKick,
    DrawAnvil,
    DrawPause,
    DrawGear,
    DrawSpeed,
    [](Painter& p) { DrawCrosshair(p, true); },
    [](Painter& p) { DrawCrosshair(p, false); },
    DrawHero,
    DrawHeart,
    DrawStar,
    DrawSkull,
    DrawQuest,
    DrawRetry,
    DrawHome,
    DrawKnife,
};
constexpr int ICON_COUNT = static_cast<int>(HudIcon::Count);
static_assert(std::size(ICON_ART) == ICON_COUNT, "one picture per HudIcon");

struct FaceArt {
    void (*draw)(Painter&);
    // Less than CELL just for the bar; CellSprite uses it to leave the blank lower part of the
    // cell out of the sprite.
    int height;    // picture pixels from the cell's top
    // Should take in the rounded corner, so that stretching leaves it alone. The panel's 4 pixel
    // margin plus its radius of 26 comes to 30, within its border of 36.
    float border;  // sliced border, pixels; 0 unsliced
};
// The order must follow Face; as with the icons, the assertion checks the count alone.
const FaceArt FACE_ART[] = {
    {DrawDisc, CELL, 0},         {DrawPanel, CELL, 36}, {DrawFrame, CELL, 30},
    {DrawPill, CELL, 34},        {DrawBar, 48, 24},     {DrawJoystickBase, CELL, 0},
    {DrawJoystickKnob, CELL, 0},
};
constexpr int FACE_COUNT = static_cast<int>(Face::Count);
static_assert(std::size(FACE_ART) == FACE_COUNT, "one picture per face");
// Now 14 + 17 + 7 = 38 of the 64 cells.
static_assert(ITEM_COUNT + ICON_COUNT + FACE_COUNT <= CELLS_PER_ROW * CELLS_PER_ROW,
              "the atlas has a cell for every picture");

constexpr int CELL_COUNT = ITEM_COUNT + ICON_COUNT + FACE_COUNT;

// The sprites point at `atlas` inside this same object, so it must not be copied or moved once
// they are made.
struct Art {
    eng::UITexture atlas;
    eng::Sprite items[ITEM_COUNT];
    eng::Sprite icons[ICON_COUNT];
    eng::Sprite faces[FACE_COUNT];
    bool painted[CELL_COUNT] = {};  // cells are painted the first time their sprite is asked for
};

// The sprite of cell `cell`, its picture `height` pixels from the cell's top.
eng::Sprite CellSprite(const eng::UITexture& atlas, int cell, std::string name, int height) {
    eng::Sprite s;
    s.name = std::move(name);
    s.width = CELL;
    s.height = height;
    s.texture = &atlas;
    const float x0 = static_cast<float>((cell % CELLS_PER_ROW) * CELL);
    const float top = static_cast<float>((cell / CELLS_PER_ROW) * CELL);
    // v counts from the bottom while cells count from the top, hence the subtraction. Cell 14 at
    // full height has its left at 768 and its top at 128, giving uvMin (0.75, 0.75) and uvMax
    // (0.875, 0.875).
    s.uvMin = Vec2(x0 / ATLAS_SIZE, 1 - (top + height) / ATLAS_SIZE);
    s.uvMax = Vec2((x0 + CELL) / ATLAS_SIZE, 1 - top / ATLAS_SIZE);
    return s;
}

// The atlas, blank, and every sprite's place in it. Items take the first cells, then the
// button icons, then the faces.
Art* BuildArt() {
    auto* art = new Art;  // lives for the run, like every sprite that points into it
    eng::UITexture& atlas = art->atlas;
    atlas.width = atlas.height = ATLAS_SIZE;
    atlas.channels = 4;
    atlas.pixels.assign(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE * 4, 0);
    // Transparent pixels carry the outline's colour, so filtering at edges darkens, not glows.
    for (size_t i = 0; i < atlas.pixels.size(); i += 4) {
        // INK in bytes: 0.07 * 255 rounds to 18 and 0.11 * 255 to 28. Alpha stays 0, so the pixels
        // remain invisible.
        atlas.pixels[i] = 18;
        atlas.pixels[i + 1] = 18;
        atlas.pixels[i + 2] = 28;
    }
    // One counter runs on through the three loops. EnsurePainted, IconSprite and FaceSprite repeat
    // this order in their sums, so a change of order must be made in all of them.
    int cell = 0;
    for (int i = 0; i < ITEM_COUNT; ++i, ++cell)
        art->items[i] = CellSprite(atlas, cell, std::string("item_") + ITEM_ART[i].id, CELL);
    for (int i = 0; i < ICON_COUNT; ++i, ++cell)
        art->icons[i] = CellSprite(atlas, cell, "icon_" + std::to_string(i), CELL);
    for (int i = 0; i < FACE_COUNT; ++i, ++cell) {
        art->faces[i] = CellSprite(atlas, cell, "face_" + std::to_string(i), FACE_ART[i].height);
        art->faces[i].border = eng::Vec4(FACE_ART[i].border);
    }
    return art;
}

Art& TheArt() {
    // Built on the first call, so nothing is allocated until some sprite or the atlas is asked
    // for.
    static Art* art = BuildArt();
    return *art;
}

// Paints cell `cell` once; the atlas's new version has the renderer upload it again. A screen
// pays only for the pictures it shows: the menu's first frame never waits for the forge's.
void EnsurePainted(int cell) {
    Art& art = TheArt();
    if (art.painted[cell]) return;
    art.painted[cell] = true;
    Painter pt(art.atlas, cell);
    // Turns the cell back into a table index by taking off the groups before it: cell 20 is past
    // the 14 items, so it draws ICON_ART[6].
    if (cell < ITEM_COUNT)
        ITEM_ART[cell].draw(pt);
    else if (cell < ITEM_COUNT + ICON_COUNT)
        ICON_ART[cell - ITEM_COUNT](pt);
    else
        FACE_ART[cell - ITEM_COUNT - ICON_COUNT].draw(pt);
    // Raised after the drawing, so the new number stands for finished pixels. It goes up once for
    // each cell painted, not for each request.
    ++art.atlas.version;
}

const eng::Sprite& ItemSprite(int i) {
    // Painting comes before the sprite is handed out. The reference stays good for the whole run,
    // because Art is not freed.
    EnsurePainted(i);
    return TheArt().items[i];
}

const eng::Sprite& IconSprite(int i) {
    EnsurePainted(ITEM_COUNT + i);
    return TheArt().icons[i];
}

const eng::Sprite& FaceSprite(Face f) {
    const int i = static_cast<int>(f);
    EnsurePainted(ITEM_COUNT + ICON_COUNT + i);
    return TheArt().faces[i];
}

}  // namespace

const eng::Sprite& HudIconSprite(HudIcon icon) {
    // Out-of-range values give the first or last icon rather than reading past the table;
    // HudIcon::Count itself gives the last.
    return IconSprite(std::clamp(static_cast<int>(icon), 0, ICON_COUNT - 1));
}

const eng::Sprite* ItemIconSprite(std::string_view itemId) {
    for (int i = 0; i < ITEM_COUNT; ++i)
        if (itemId == ITEM_ART[i].id) return &ItemSprite(i);
    // Null means no picture has this id; callers must allow for it. A match is painted before it
    // is returned.
    return nullptr;
}

const eng::Sprite& ButtonDiscSprite() {
    return FaceSprite(Face::Disc);
}
const eng::Sprite& PanelSprite() {
    return FaceSprite(Face::Panel);
}
const eng::Sprite& FrameSprite() {
    return FaceSprite(Face::Frame);
}
const eng::Sprite& PillSprite() {
    return FaceSprite(Face::Pill);
}
const eng::Sprite& BarSprite() {
    return FaceSprite(Face::Bar);
}
const eng::Sprite& JoystickBaseSprite() {
    return FaceSprite(Face::JoystickBase);
}
const eng::Sprite& JoystickKnobSprite() {
    return FaceSprite(Face::JoystickKnob);
}

const eng::UITexture& HudAtlas() {
    // Paints nothing itself: cells whose sprites have not been asked for are still transparent, so
    // watch `version` for later changes.
    return TheArt().atlas;
}

const std::vector<game::ItemDefinitionSO>& ItemsWithIcons() {
    static std::vector<game::ItemDefinitionSO> items;
    const std::vector<game::ItemDefinitionSO>& source = Assets().items;
    // The copy is kept while ids, names and slot types match the assets in order; a change in
    // another field alone does not refresh it. Icons are left out of the comparison because they
    // are filled in here.
    const bool same =
        items.size() == source.size() &&
        std::equal(items.begin(), items.end(), source.begin(), [](const auto& a, const auto& b) {
            return a.itemId == b.itemId && a.itemName == b.itemName && a.slotType == b.slotType;
        });
    if (same) return items;
    // Refills the same vector, so a pointer to the vector stays good, while pointers to its
    // elements may not.
    items = source;
    // Looking up an icon paints it, so a refill paints the pictures of the listed items at once.
    // Items without a picture get a null icon.
    for (game::ItemDefinitionSO& def : items) def.icon = ItemIconSprite(def.itemId);
    return items;
}

}  // namespace content

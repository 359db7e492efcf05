// edge_arrow.cpp — building the edge arrow and placing it on the screen's rim.
#include "content/hud/edge_arrow.h"

#include <cmath>

#include "content/hud/hud_art.h"       // Required for: ButtonDiscSprite
#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/render/camera.h"      // Required for: Camera
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject
#include "engine/ui/canvas.h"          // Required for: Canvas
#include "engine/ui/rect_transform.h"  // Required for: RectTransform
#include "engine/ui/ui_renderer.h"     // Required for: TextAlignment, TextAnchor
#include "engine/ui/widgets.h"         // Required for: Text, Image

namespace content {

namespace {

using eng::Vec2;

constexpr eng::Color GOLD{0.98f, 0.80f, 0.28f, 1};
constexpr eng::Color DISC{0.12f, 0.12f, 0.18f, 0.75f};
constexpr float SIZE = 110;       // canvas units across
constexpr float GLYPH_SIZE = 64;  // the triangle's font size
constexpr float EDGE_INSET = 70;  // canvas units between the arrow and the edge

void Show(eng::GameObject* obj, bool on) {
    if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

}  // namespace

EdgeArrow BuildEdgeArrow(eng::Transform* canvas, const char* name) {
    EdgeArrow arrow;
    arrow.root = eng::CreateGameObject(name, canvas);
    auto* rt = arrow.root->AddComponent<eng::RectTransform>();
    rt->SetAnchor(Vec2(0));
    rt->pivot = Vec2(0.5f);
    rt->sizeDelta = Vec2(SIZE);
    auto* disc = arrow.root->AddComponent<eng::Image>();
    disc->sprite = &ButtonDiscSprite();
    disc->color = DISC;
    eng::GameObject* glyph = eng::CreateGameObject("Glyph", &arrow.root->transform());
    arrow.glyph = glyph->AddComponent<eng::Text>();
    arrow.glyph->color = GOLD;
    arrow.glyph->fontSize = GLYPH_SIZE;
    glyph->AddComponent<eng::RectTransform>()->Stretch();
    glyph->AddComponent<eng::TextAlignment>()->alignment = eng::TextAnchor::MiddleCenter;
    arrow.root->SetActive(false);
    return arrow;
}

bool PointEdgeArrow(EdgeArrow& arrow, const eng::Camera& camera, eng::Vec3 place,
                    const eng::Canvas* canvas, float clearTop, Vec2& inView) {
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (!(scale > 0)) scale = 1.0f;
    const Vec2 size =
        Vec2(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())) /
        scale;
    const eng::Vec3 s = camera.WorldToScreenPoint(place);
    const Vec2 p = Vec2(s.x, s.y) / scale;
    const bool seen = s.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
    Show(arrow.root, !seen);
    if (seen) {
        inView = p;
        return true;
    }
    // Out of view: from the screen's middle toward the point (turned back when it lies behind
    // the camera, whose projection mirrors it), to the inset rim.
    const Vec2 mid = size * 0.5f;
    Vec2 dir = s.z > 0 ? p - mid : mid - p;
    if (!(std::isfinite(dir.x) && std::isfinite(dir.y)) || glm::length(dir) < 1e-3f)
        dir = Vec2(0, -1);
    const Vec2 lo(EDGE_INSET), hi = size - Vec2(EDGE_INSET, clearTop);
    const Vec2 c = (lo + hi) * 0.5f;
    float t = INFINITY;
    for (int i = 0; i < 2; ++i)
        if (std::abs(dir[i]) > 1e-6f)
            t = std::min(t, ((dir[i] > 0 ? hi[i] : lo[i]) - c[i]) / dir[i]);
    if (auto* rt = arrow.root ? arrow.root->GetComponent<eng::RectTransform>() : nullptr)
        rt->anchoredPosition = c + dir * t;
    const int glyph = std::abs(dir.x) > std::abs(dir.y) ? (dir.x > 0 ? 1 : 3) : (dir.y > 0 ? 0 : 2);
    if (glyph != arrow.shownGlyph && arrow.glyph) {
        static const char* const GLYPHS[] = {"\u25B2", "\u25B6", "\u25BC", "\u25C0"};
        arrow.glyph->SetText(GLYPHS[glyph]);
        arrow.shownGlyph = glyph;
    }
    return false;
}

}  // namespace content

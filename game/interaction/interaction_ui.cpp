// interaction_ui.cpp — showing, hiding and placing the prompt, and pinning it to an edge.
#include "game/interaction/interaction_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"            // Required for: Log
#include "engine/platform/platform.h"   // Required for: Screen
#include "engine/render/camera.h"       // Required for: Camera
#include "engine/scene/game_object.h"   // Required for: GameObject
#include "engine/ui/canvas.h"           // Required for: GetScreenRect
#include "engine/ui/rect_transform.h"   // Required for: Rect, RectTransform
#include "game/crowd/entity_manager.h"  // Required for: EntityManager

namespace game {

namespace {

using eng::Vec2;

// Where the button's centre may go, canvas units. An axis too short for the button collapses
// to its middle.
struct Area {
    Vec2 min, max;
};

Area Inset(Vec2 screen, Vec2 half, float margin, float below, float above) {
    Area a{Vec2(margin + half.x, margin + below + half.y),
           Vec2(screen.x - margin - half.x, screen.y - margin - above - half.y)};
    for (int i = 0; i < 2; ++i)
        if (a.min[i] > a.max[i]) a.min[i] = a.max[i] = (a.min[i] + a.max[i]) * 0.5f;
    return a;
}

Vec2 Clamp(Vec2 p, const Area& a) {
    return glm::clamp(p, a.min, a.max);
}

// From the area's middle along `dir` to its rim; straight down when there is no direction.
Vec2 RimAlong(const Area& a, Vec2 dir) {
    const Vec2 c = (a.min + a.max) * 0.5f;
    const float len = glm::length(dir);
    if (!std::isfinite(len) || len < 1e-6f) return Vec2(c.x, a.min.y);
    dir /= len;
    float t = 1e30f;
    for (int i = 0; i < 2; ++i) {
        if (std::abs(dir[i]) < 1e-6f) continue;
        t = std::min(t, ((dir[i] > 0 ? a.max[i] : a.min[i]) - c[i]) / dir[i]);
    }
    return c + dir * t;
}

bool Overlaps(Vec2 centre, Vec2 half, const eng::Rect& r) {
    return centre.x - half.x < r.max.x && r.min.x < centre.x + half.x &&
           centre.y - half.y < r.max.y && r.min.y < centre.y + half.y;
}

// The place nearest `centre` where the button lies inside `area` and covers none of `rects`:
// the centre itself, or beside a rect's side or corner. With none such it stays.
Vec2 ClearOf(Vec2 centre, Vec2 half, const eng::Rect* rects, int n, const Area& area) {
    constexpr float GAP = 8;  // canvas units left between the prompt and a button
    auto fits = [&](Vec2 c) {
        if (c.x < area.min.x - 0.01f || c.x > area.max.x + 0.01f || c.y < area.min.y - 0.01f ||
            c.y > area.max.y + 0.01f)
            return false;
        for (int k = 0; k < n; ++k)
            if (Overlaps(c, half, rects[k])) return false;
        return true;
    };
    if (fits(centre)) return centre;
    Vec2 best = centre;
    float bestD = INFINITY;
    auto consider = [&](Vec2 c) {
        const Vec2 d = c - centre;
        const float d2 = glm::dot(d, d);
        if (d2 < bestD && fits(c)) bestD = d2, best = c;
    };
    for (int k = 0; k < n; ++k) {
        const eng::Rect& r = rects[k];
        const float xs[] = {centre.x, r.min.x - half.x - GAP, r.max.x + half.x + GAP};
        const float ys[] = {centre.y, r.min.y - half.y - GAP, r.max.y + half.y + GAP};
        for (const float x : xs)
            for (const float y : ys) consider(Clamp(Vec2(x, y), area));
    }
    return best;
}

}  // namespace

void InteractionUI::Start() {
    Show(false);
    _entityManager = EntityManager::Instance();
    if (!_entityManager) eng::Log::Error("InteractionUI: EntityManager is missing!");
}

bool InteractionUI::IsShown() const {
    return uiButton && uiButton->activeSelf();
}

void InteractionUI::Show(bool on) {
    if (uiButton && uiButton->activeSelf() != on) uiButton->SetActive(on);
}

// The button's centre for a target the camera projects to `screen` (pixels and depth).
Vec2 InteractionUI::Place(const eng::Vec3& screen, float scale, Vec2 half) {
    const Vec2 size =
        Vec2(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())) /
        scale;
    const Vec2 point = Vec2(screen.x, screen.y) / scale;
    const bool inFront = screen.z > 0;
    const bool onScreen =
        inFront && point.x >= 0 && point.x <= size.x && point.y >= 0 && point.y <= size.y;
    _pinned = !onScreen;
    if (!(size.x > 0 && size.y > 0)) return point;  // no screen to keep it on
    if (onScreen) return Clamp(point, Inset(size, half, edgeMargin, 0, 0));
    const Area band = Inset(size, half, edgeMargin, pinnedClearBelow, pinnedClearAbove);
    if (inFront && std::isfinite(point.x) && std::isfinite(point.y)) return Clamp(point, band);
    // Behind the camera the projection comes out mirrored through the screen's middle: turned
    // back, it points the way the target lies.
    return RimAlong(band, size * 0.5f - point);
}

// Late in the frame, after the camera has followed the player: the prompt sits on the object
// in the frame that is drawn.
void InteractionUI::LateUpdate() {
    if (!_entityManager || !uiButton) return;
    const eng::Vec3 player = _entityManager->GetPool()[0].position;
    if (!_hasTarget || glm::distance(player, _currentTargetPosition) > interactionDistance) {
        Show(false);
        return;
    }
    const eng::Camera* camera = cam ? cam : eng::Camera::main();
    if (!camera) return;
    const Vec2 placed = PlaceFor(camera->WorldToScreenPoint(_currentTargetPosition));
    if (auto* rt = uiButton->GetComponent<eng::RectTransform>()) rt->anchoredPosition = placed;
    Show(true);
}

Vec2 InteractionUI::PlaceFor(const eng::Vec3& screen) {
    const float factor = canvas ? canvas->scaleFactor() : 1.0f;
    const float scale = factor > 0 ? factor : 1.0f;
    const auto* rt = uiButton ? uiButton->GetComponent<eng::RectTransform>() : nullptr;
    const Vec2 half = rt ? rt->sizeDelta * 0.5f : Vec2(0.0f);
    const Vec2 placed = Place(screen, scale, half);
    eng::Rect rects[MAX_CLEAR];
    int n = 0;
    for (const eng::GameObject* b : keepClearOf) {
        eng::Rect r;
        if (!b || !b->activeInHierarchy() || !eng::GetScreenRect(*b, r)) continue;
        rects[n].min = r.min / scale;
        rects[n].max = r.max / scale;
        ++n;
    }
    if (n == 0) return placed;
    const Vec2 size =
        Vec2(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())) /
        scale;
    return ClearOf(placed, half, rects, n, Inset(size, half, edgeMargin, 0, 0));
}

}  // namespace game

// The arena HUD's placement table on the screens the game runs on: the widgets along the
// screen's edges and in its corners, which stay in view while playing, do not cover one another.
// No GL needed: the rects come from the table as the canvas resolves them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/hud/arena_hud_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng::test {
namespace {

struct Placed {
    const char* path;
    Rect rect;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The rects of the table's top-level widgets that are anchored to an edge or a corner; the
// parts of a widget lie inside it, and the panels anchored at the centre (popups, menus) cover
// the rest on purpose while they are open.
std::vector<Placed> EdgeWidgets(Vec2 screen) {
    const Canvas canvas;  // its reference resolution and match, as the HUD's canvas has them
    const float scale =
        Canvas::ScaleFor(screen, canvas.referenceResolution, canvas.matchWidthOrHeight);
    Rect full;
    full.max = screen;
    std::vector<Placed> out;
    for (const content::HudPlacement& p : content::ArenaHudLayout()) {
        if (std::strchr(p.path, '/') || p.anchorMin == Vec2(0.5f)) continue;
        RectTransform rt;
        rt.anchorMin = p.anchorMin;
        rt.anchorMax = p.anchorMax;
        rt.pivot = p.pivot;
        rt.anchoredPosition = p.position;
        rt.sizeDelta = p.size;
        out.push_back({p.path, ResolveRect(&rt, full, scale)});
    }
    return out;
}

TEST(ArenaHudLayoutTest, WidgetsAlongTheEdgesDoNotCoverOneAnother) {
    for (const Vec2 screen : {Vec2(1080, 1920), Vec2(1920, 1080), Vec2(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "×" << screen.y);
        const std::vector<Placed> widgets = EdgeWidgets(screen);
        EXPECT_GT(widgets.size(), 15u);
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect))
                    << widgets[i].path << " and " << widgets[j].path;
    }
}

}  // namespace
}  // namespace eng::test

// The arena HUD's placement tables on the screens the game runs on: the widgets along the
// screen's edges and in its corners, which stay in view while playing, lie on screen and do not
// cover one another; the centred panels and their buttons fit. No GL needed: the rects come from
// the tables as the canvas resolves them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/hud/arena_hud_layout.h"  // Required for: ArenaHudLayout, ArenaHudLandscapeLayout
#include "engine/ui/canvas.h"              // Required for: Canvas
#include "engine/ui/rect_transform.h"      // Required for: Rect, RectTransform, ResolveRect

namespace eng::test {
namespace {

struct Placed {
    const char* path;
    Rect rect;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

float ScaleOn(Vec2 screen) {
    const Canvas canvas;  // its reference resolution and match, as the HUD's canvas has them
    return Canvas::ScaleFor(screen, canvas.referenceResolution, canvas.matchWidthOrHeight);
}

Rect Resolve(const content::HudPlacement& p, const Rect& parent, float scale) {
    RectTransform rt;
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.anchoredPosition = p.position;
    rt.sizeDelta = p.size;
    return ResolveRect(&rt, parent, scale);
}

Rect Resolve(const content::HudPlacement& p, Vec2 screen) {
    Rect full;
    full.max = screen;
    return Resolve(p, full, ScaleOn(screen));
}

bool Inside(const Rect& r, const Rect& outer) {
    constexpr float SLACK = 0.01f;  // rounding of the resolved corners
    return r.min.x >= outer.min.x - SLACK && r.min.y >= outer.min.y - SLACK &&
           r.max.x <= outer.max.x + SLACK && r.max.y <= outer.max.y + SLACK;
}

bool Inside(const Rect& r, Vec2 screen) {
    Rect full;
    full.max = screen;
    return Inside(r, full);
}

bool IsTopLevel(const content::HudPlacement& p) {
    return !std::strchr(p.path, '/');
}

// The rects of the table's top-level widgets that are hung from an edge or a corner; the parts
// of a widget lie inside it, and the panels anchored at the centre (popups, menus) and the
// full-screen shade cover the rest on purpose while they are open.
std::vector<Placed> EdgeWidgets(Vec2 screen) {
    std::vector<Placed> out;
    for (const content::HudPlacement& p : content::ArenaHudLayoutFor(screen)) {
        if (!IsTopLevel(p) || p.anchorMin == Vec2(0.5f) || p.anchorMin != p.anchorMax) continue;
        out.push_back({p.path, Resolve(p, screen)});
    }
    return out;
}

// Phones held upright and sideways (16:9 and 19.5:9), a tablet, desktop windows.
const Vec2 SCREENS[] = {Vec2(1080, 1920), Vec2(1920, 1080), Vec2(720, 1280),
                        Vec2(1280, 720),  Vec2(1080, 2340), Vec2(2340, 1080),
                        Vec2(1600, 2560), Vec2(2560, 1600), Vec2(1024, 768)};

TEST(ArenaHudLayoutTest, WidgetsAlongTheEdgesAreOnScreenAndDoNotCoverOneAnother) {
    for (const Vec2 screen : SCREENS) {
        SCOPED_TRACE(testing::Message() << screen.x << "×" << screen.y);
        const std::vector<Placed> widgets = EdgeWidgets(screen);
        EXPECT_GT(widgets.size(), 15u);
        for (size_t i = 0; i < widgets.size(); ++i) {
            EXPECT_TRUE(Inside(widgets[i].rect, screen)) << widgets[i].path;
            for (size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE(Overlap(widgets[i].rect, widgets[j].rect))
                    << widgets[i].path << " and " << widgets[j].path;
        }
    }
}

// The centred panels and their buttons fit the screen whichever way it is held, so nothing
// in them is out of reach.
TEST(ArenaHudLayoutTest, ThePanelsAndTheirButtonsFitEveryScreen) {
    const char* const panels[] = {"ComparePopup", "HeroPanel", "MenuPanel", "Tooltip",
                                  "DeathPanel/Card"};
    for (const Vec2 screen : SCREENS) {
        SCOPED_TRACE(testing::Message() << screen.x << "×" << screen.y);
        const std::vector<content::HudPlacement> layout = content::ArenaHudLayoutFor(screen);
        auto find = [&](const char* path) -> const content::HudPlacement* {
            for (const content::HudPlacement& p : layout)
                if (std::strcmp(p.path, path) == 0) return &p;
            return nullptr;
        };
        for (const char* path : panels) {
            const content::HudPlacement* p = find(path);
            ASSERT_NE(p, nullptr) << path;
            EXPECT_TRUE(Inside(Resolve(*p, screen), screen)) << path;
        }
        // The menu's buttons and the overlay's buttons inside their panels.
        const float scale = ScaleOn(screen);
        const Rect menu = Resolve(*find("MenuPanel"), screen);
        const Rect card = Resolve(*find("DeathPanel/Card"), screen);
        for (const char* line :
             {"FogButton", "MuteButton", "MsaaButton", "LqButton", "DebugButton", "LanguageButton",
              "ContinueButton", "RestartButton", "HomeButton"}) {
            const std::string path = std::string("MenuPanel/") + line;
            const content::HudPlacement* p = find(path.c_str());
            ASSERT_NE(p, nullptr) << path;
            EXPECT_TRUE(Inside(Resolve(*p, menu, scale), menu)) << path;
        }
        for (const char* path : {"DeathPanel/Card/RetryButton", "DeathPanel/Card/HomeButton"}) {
            const content::HudPlacement* p = find(path);
            ASSERT_NE(p, nullptr) << path;
            EXPECT_TRUE(Inside(Resolve(*p, card, scale), card)) << path;
        }
    }
}

// The landscape table only reshapes what the portrait table places.
TEST(ArenaHudLayoutTest, EveryLandscapePlacementHasItsPortraitOne) {
    for (const content::HudPlacement& l : content::ArenaHudLandscapeLayout()) {
        bool found = false;
        for (const content::HudPlacement& p : content::ArenaHudLayout())
            found = found || std::strcmp(p.path, l.path) == 0;
        EXPECT_TRUE(found) << l.path;
    }
}

}  // namespace
}  // namespace eng::test

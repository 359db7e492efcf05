// Rect transforms resolved against their parent, the canvas scale factor for portrait,
// landscape and window screens, screen rects of objects in a canvas, and canvas ordering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/platform.h"     // Required for: Screen
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject, Destroy
#include "engine/ui/canvas.h"             // Required for: Canvas, MAX_CANVASES, GetScreenRect
#include "engine/ui/rect_transform.h"     // Required for: Rect, RectTransform, ResolveRect
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture, EngineTest, RunFrames

namespace eng {
namespace {

// Compares edge by edge, so a failure shows which edge is off. The tolerance is absolute, in the
// units of the rect, and leaves room for float rounding at coordinates near 2000.
void ExpectRectNear(const Rect& got, const Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.min.x, want.min.x, tol);
    EXPECT_NEAR(got.min.y, want.min.y, tol);
    EXPECT_NEAR(got.max.x, want.max.x, tol);
    EXPECT_NEAR(got.max.y, want.max.y, tol);
}

// Rows are filled by position, and five Vec2 fields stand side by side, so swapping two of them
// still compiles. The order is anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect parent;
    float scale;
    Rect want;
};

// The expected rects follow one rule, with y pointing up. The anchors mark a box inside the
// parent; the size is that box plus sizeDelta * scale; the pivot sits at its own fraction of the
// box, moved by anchoredPosition * scale. In the top right row at scale 2 the pivot lands at (1000
// - 20, 2000 - 40) = (980, 1960), and a size of 400 by 200 reaches back to (580, 1760).
TEST(RectTransform, ResolvesAnchorsPivotPositionAndSize) {
    const Rect screen{Vec2(0, 0), Vec2(1000, 2000)};
    const LayoutCase cases[] = {
        {"centre",
         Vec2(0.5f),
         Vec2(0.5f),
         Vec2(0.5f),
         Vec2(0),
         Vec2(100),
         screen,
         1,
         {Vec2(450, 950), Vec2(550, 1050)}},
        {"bottom left corner",
         Vec2(0),
         Vec2(0),
         Vec2(0),
         Vec2(10, 20),
         Vec2(50, 60),
         screen,
         1,
         {Vec2(10, 20), Vec2(60, 80)}},
        {"top right corner",
         Vec2(1),
         Vec2(1),
         Vec2(1),
         Vec2(-10, -20),
         Vec2(200, 100),
         screen,
         1,
         {Vec2(790, 1880), Vec2(990, 1980)}},
        {"top left corner, centre pivot",
         Vec2(0, 1),
         Vec2(0, 1),
         Vec2(0.5f),
         Vec2(60, -60),
         Vec2(100),
         screen,
         1,
         {Vec2(10, 1890), Vec2(110, 1990)}},
        {"pivot apart from the anchor",
         Vec2(0.5f),
         Vec2(0.5f),
         Vec2(0, 1),
         Vec2(0),
         Vec2(100, 50),
         screen,
         1,
         {Vec2(500, 950), Vec2(600, 1000)}},
        {"stretch with insets",
         Vec2(0),
         Vec2(1),
         Vec2(0.5f),
         Vec2(0),
         Vec2(-20, -40),
         screen,
         1,
         {Vec2(10, 20), Vec2(990, 1980)}},
        {"stretch moved by its position",
         Vec2(0),
         Vec2(1),
         Vec2(0.5f),
         Vec2(5, -5),
         Vec2(0),
         screen,
         1,
         {Vec2(5, -5), Vec2(1005, 1995)}},
        {"bottom bar stretched across",
         Vec2(0, 0),
         Vec2(1, 0),
         Vec2(0.5f, 0),
         Vec2(0, 30),
         Vec2(0, 120),
         screen,
         1,
         {Vec2(0, 30), Vec2(1000, 150)}},
        {"right column stretched up",
         Vec2(1, 0),
         Vec2(1, 1),
         Vec2(1, 0.5f),
         Vec2(0),
         Vec2(80, -100),
         screen,
         1,
         {Vec2(920, 50), Vec2(1000, 1950)}},
        {"canvas scale 2 doubles position and size",
         Vec2(1),
         Vec2(1),
         Vec2(1),
         Vec2(-10, -20),
         Vec2(200, 100),
         screen,
         2,
         {Vec2(580, 1760), Vec2(980, 1960)}},
        {"canvas scale does not touch anchors",
         Vec2(0.25f, 0.5f),
         Vec2(0.75f, 1),
         Vec2(0.5f),
         Vec2(0),
         Vec2(0),
         screen,
         3,
         {Vec2(250, 1000), Vec2(750, 2000)}},
        {"inside an offset parent",
         Vec2(0.25f, 0.5f),
         Vec2(0.75f, 1),
         Vec2(0.5f),
         Vec2(0),
         Vec2(0),
         {Vec2(100, 200), Vec2(300, 400)},
         1,
         {Vec2(150, 300), Vec2(250, 400)}},
    };
    for (const LayoutCase& c : cases) {
        // Failures are reported from inside ExpectRectNear, so the trace is what tells the rows
        // apart.
        SCOPED_TRACE(c.what);
        RectTransform rt;
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        ExpectRectNear(ResolveRect(&rt, c.parent, c.scale), c.want);
    }
}

// With no transform the scale of 2.5 must have no effect, and the parent comes back unchanged,
// hence the exact comparison.
TEST(RectTransform, WithoutOneTheParentRectIsKept) {
    const Rect parent{Vec2(3, 4), Vec2(50, 60)};
    EXPECT_EQ(ResolveRect(nullptr, parent, 2.5f), parent);
}

TEST(RectTransform, StretchFillsTheParentLessTheInset) {
    RectTransform rt;
    // A leftover position shows that Stretch clears it: if it survived, both rects below would be
    // shifted.
    rt.anchoredPosition = Vec2(7, 7);
    rt.Stretch(12);
    ExpectRectNear(ResolveRect(&rt, {Vec2(0), Vec2(400, 300)}, 1), {Vec2(12), Vec2(388, 288)});
    // The inset is scaled like any other size: 12 at scale 0.5 is 6, so the far corner is (400 -
    // 6, 300 - 6).
    ExpectRectNear(ResolveRect(&rt, {Vec2(0), Vec2(400, 300)}, 0.5f), {Vec2(6), Vec2(394, 294)});
}

// Half-open edges let neighbours share a border without both claiming it: of 10..30 and 30..50, x
// = 30 belongs to the second alone.
TEST(RectTransform, ContainsTakesBottomLeftEdgesAndLeavesTopRight) {
    const Rect r{Vec2(10, 20), Vec2(30, 40)};
    EXPECT_TRUE(r.Contains(Vec2(10, 20)));
    EXPECT_TRUE(r.Contains(Vec2(29.9f, 39.9f)));
    EXPECT_FALSE(r.Contains(Vec2(30, 25)));
    EXPECT_FALSE(r.Contains(Vec2(15, 40)));
    EXPECT_FALSE(r.Contains(Vec2(9.9f, 25)));
    EXPECT_FALSE((Rect{Vec2(5), Vec2(5)}).Contains(Vec2(5)));   // empty
    EXPECT_FALSE((Rect{Vec2(10), Vec2(0)}).Contains(Vec2(5)));  // inverted
}

struct ScaleCase {
    const char* what;
    Vec2 screen, reference;
    float match, want;
};

// The expected factor is (width ratio)^(1 - match) * (height ratio)^match, with match clamped to
// 0..1. For 800x600 at 0.25 that is 0.741^0.75 * 0.3125^0.25, about 0.597. Halfway in landscape
// the ratios 1.778 and 0.5625 cancel to 1. A screen or reference side that is zero or negative
// gives 1, which keeps the result usable where a ratio would have no meaning.
TEST(Canvas, ScaleFactorMatchesWidthOrHeightOnALogScale) {
    const Vec2 ref(1080, 1920);
    const ScaleCase cases[] = {
        {"portrait at the reference", Vec2(1080, 1920), ref, 0.5f, 1},
        {"portrait, width matched", Vec2(1080, 1920), ref, 0, 1},
        {"smaller phone, same shape", Vec2(720, 1280), ref, 0.5f, 720.0f / 1080.0f},
        {"bigger phone, same shape", Vec2(1440, 2560), ref, 1, 1440.0f / 1080.0f},
        {"landscape, halfway", Vec2(1920, 1080), ref, 0.5f, 1},
        {"landscape, width matched", Vec2(1920, 1080), ref, 0, 1920.0f / 1080.0f},
        {"landscape, height matched", Vec2(1920, 1080), ref, 1, 1080.0f / 1920.0f},
        {"small window, halfway", Vec2(800, 600), ref, 0.5f,
         std::sqrt((800.0f / 1080.0f) * (600.0f / 1920.0f))},
        {"small window, a quarter to height", Vec2(800, 600), ref, 0.25f,
         std::pow(800.0f / 1080.0f, 0.75f) * std::pow(600.0f / 1920.0f, 0.25f)},
        {"match above 1 is 1", Vec2(1920, 1080), ref, 3, 1080.0f / 1920.0f},
        {"match below 0 is 0", Vec2(1920, 1080), ref, -1, 1920.0f / 1080.0f},
        {"no screen", Vec2(0, 0), ref, 0.5f, 1},
        {"negative screen", Vec2(-5, 100), ref, 0.5f, 1},
        {"no reference", Vec2(1080, 1920), Vec2(0, 1920), 0.5f, 1},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, c.reference, c.match), c.want, 1e-4f);
    }
}

// Holds the scene shared by the layout tests. On a 1080x1920 screen the scale is 1, the button's
// pivot is at (1080 - 40, 40), and its rect runs from (840, 40) to (1040, 240). Tests that never
// set a screen size expect these numbers.
class CanvasLayout : public test::EngineTest {
protected:
    // A HUD canvas written for 1080×1920 with a button in the bottom right corner.
    void SetUp() override {
        EngineTest::SetUp();
        hud = CreateGameObject("HUD");
        // The canvas keeps its default reference, match and sorting order, so the expected values
        // in these tests depend on those defaults.
        canvas = hud->AddComponent<Canvas>();
        button = CreateGameObject("Button", &hud->transform());
        auto* rt = button->AddComponent<RectTransform>();
        rt->SetAnchor(Vec2(1, 0));
        rt->pivot = Vec2(1, 0);
        rt->anchoredPosition = Vec2(-40, 40);
        rt->sizeDelta = Vec2(200, 200);
    }

    // Filled anew by SetUp for each test. The fixture never deletes these objects itself.
    GameObject* hud = nullptr;
    Canvas* canvas = nullptr;
    GameObject* button = nullptr;
};

TEST_F(CanvasLayout, OneHudFitsPortraitLandscapeAndAWindow) {
    struct Case {
        const char* what;
        int w, h;
        Rect want;
    };
    // About 0.481. In the small window the 40 margin and 200 size shrink together, putting the
    // button at roughly x 684.5 to 780.8.
    const float s = std::sqrt((800.0f / 1080.0f) * (600.0f / 1920.0f));
    const Case cases[] = {
        {"portrait phone", 1080, 1920, {Vec2(840, 40), Vec2(1040, 240)}},
        {"landscape phone", 1920, 1080, {Vec2(1680, 40), Vec2(1880, 240)}},
        {"small window", 800, 600, {Vec2(800 - 240 * s, 40 * s), Vec2(800 - 40 * s, 240 * s)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No frame runs between the resize and the queries, so the rects must follow the new size
        // at once.
        Screen::SetSize(c.w, c.h);
        EXPECT_EQ(canvas->screenRect(), (Rect{Vec2(0), Vec2(float(c.w), float(c.h))}));
        Rect r;
        ASSERT_TRUE(GetScreenRect(*button, r));
        ExpectRectNear(r, c.want);
        EXPECT_GE(r.min.x, 0);
        EXPECT_LE(r.max.x, float(c.w));
    }
}

// Builds the chain button, label, plain, icon. Plain has no RectTransform, so it must pass the
// label's rect on unchanged, and the icon must still find its corner through it.
TEST_F(CanvasLayout, ChildrenResolveThroughTheirParentsAndObjectsWithoutOneShareIt) {
    GameObject* label = CreateGameObject("Label", &button->transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->Stretch(10);
    GameObject* plain = CreateGameObject("Plain", &label->transform());
    GameObject* icon = CreateGameObject("Icon", &plain->transform());
    auto* irt = icon->AddComponent<RectTransform>();
    irt->SetAnchor(Vec2(0, 1));
    irt->pivot = Vec2(0, 1);
    irt->sizeDelta = Vec2(20);

    Rect r;
    ASSERT_TRUE(GetScreenRect(*label, r));
    // The button's 840..1040 by 40..240, less 10 on each side.
    ExpectRectNear(r, {Vec2(850, 50), Vec2(1030, 230)});
    ASSERT_TRUE(GetScreenRect(*plain, r));
    ExpectRectNear(r, {Vec2(850, 50), Vec2(1030, 230)});
    ASSERT_TRUE(GetScreenRect(*icon, r));
    // Hung from the label's top left corner (850, 230), the 20-unit square reaches right to 870
    // and down to 210.
    ExpectRectNear(r, {Vec2(850, 210), Vec2(870, 230)});
    ASSERT_TRUE(GetScreenRect(*hud, r));
    EXPECT_EQ(r, canvas->screenRect());
}

// A canvas fills the screen whatever its own transform says. If the size of 10 counted, the HUD
// would shrink and carry the button with it, so both rects are checked.
TEST_F(CanvasLayout, TheCanvasObjectsOwnRectTransformIsIgnored) {
    auto* rt = hud->AddComponent<RectTransform>();
    rt->sizeDelta = Vec2(10);
    Rect r;
    ASSERT_TRUE(GetScreenRect(*hud, r));
    EXPECT_EQ(r, canvas->screenRect());
    ASSERT_TRUE(GetScreenRect(*button, r));
    ExpectRectNear(r, {Vec2(840, 40), Vec2(1040, 240)});
}

TEST_F(CanvasLayout, AnObjectUnderNoCanvasHasNoScreenRect) {
    GameObject* loose = CreateGameObject("Loose");
    GameObject* child = CreateGameObject("Child", &loose->transform());
    child->AddComponent<RectTransform>();
    // Prefilled with recognisable values to show that a failed query leaves the output untouched.
    // The child does have a RectTransform, so the canvas is the one thing lacking.
    Rect r{Vec2(1), Vec2(2)};
    EXPECT_FALSE(GetScreenRect(*child, r));
    EXPECT_EQ(r, (Rect{Vec2(1), Vec2(2)}));
}

// The inner canvas neither rescales its children nor counts as a root. Its 100x100 reference would
// give a scale of about 14.4 on this screen if it were used.
TEST_F(CanvasLayout, NestedCanvasesAreLaidOutByTheOuterOne) {
    GameObject* inner = CreateGameObject("Inner", &button->transform());
    inner->AddComponent<Canvas>()->referenceResolution = Vec2(100, 100);
    GameObject* dot = CreateGameObject("Dot", &inner->transform());
    dot->AddComponent<RectTransform>()->sizeDelta = Vec2(10);
    Screen::SetSize(1920, 1080);
    Rect r;
    ASSERT_TRUE(GetScreenRect(*dot, r));
    // In landscape the button spans 1680..1880 by 40..240. Inner has no transform and takes that
    // rect, so the dot is centred on (1780, 140) and extends 5 each way at scale 1.
    ExpectRectNear(r, {Vec2(1775, 135), Vec2(1785, 145)});
    const Canvas* roots[Canvas::MAX_CANVASES];
    ASSERT_EQ(Canvas::Roots(roots, Canvas::MAX_CANVASES), 1);
    EXPECT_EQ(roots[0], canvas);
}

// Roots lists the lowest sorting order first and skips disabled canvases. The HUD and SameAsHud
// both have order 0, and the HUD comes first because it was enabled earlier.
TEST_F(CanvasLayout, RootsComeBySortingOrderThenTheOrderEnabled) {
    auto make = [](const char* name, int order) {
        auto* c = CreateGameObject(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    };
    Canvas* top = make("Top", 5);
    Canvas* back = make("Back", -1);
    Canvas* same = make("SameAsHud", 0);
    Canvas* off = make("Off", 1);
    off->SetEnabled(false);
    const Canvas* roots[Canvas::MAX_CANVASES];
    ASSERT_EQ(Canvas::Roots(roots, Canvas::MAX_CANVASES), 4);
    EXPECT_EQ(roots[0], back);
    EXPECT_EQ(roots[1], canvas);
    EXPECT_EQ(roots[2], same);
    EXPECT_EQ(roots[3], top);
    // The return value is the number written, so it is 2 here although four canvases qualify.
    EXPECT_EQ(Canvas::Roots(roots, 2), 2);  // never writes past what it is given

    // Re-enabled, it counts as enabled last among its sorting order.
    canvas->SetEnabled(false);
    canvas->SetEnabled(true);
    ASSERT_EQ(Canvas::Roots(roots, Canvas::MAX_CANVASES), 4);
    EXPECT_EQ(roots[1], same);
    EXPECT_EQ(roots[2], canvas);
}

TEST_F(CanvasLayout, DestroyedCanvasesLeaveTheRegistry) {
    GameObject* other = CreateGameObject("Other");
    other->AddComponent<Canvas>();
    // The counter is static and may already include canvases freed earlier, so only the increase
    // is compared.
    const uint64_t freed = Canvas::freedCount();
    Destroy(other);
    // The checks come one frame after Destroy, so nothing is assumed about the registry in
    // between.
    RunFrames(1);
    EXPECT_EQ(Canvas::freedCount(), freed + 1);
    const Canvas* roots[Canvas::MAX_CANVASES];
    ASSERT_EQ(Canvas::Roots(roots, Canvas::MAX_CANVASES), 1);
    EXPECT_EQ(roots[0], canvas);
}

TEST_F(CanvasLayout, CanvasesPastTheLimitAreHiddenWithOneError) {
    // Capturing must begin before the canvases are added, because the error is expected while the
    // loop runs.
    test::LogCapture log;
    std::vector<GameObject*> extra;
    // With the HUD already present this makes MAX_CANVASES + 3 canvases, three over the limit, yet
    // the error may appear just once.
    for (int i = 0; i < Canvas::MAX_CANVASES + 2; ++i) {
        extra.push_back(CreateGameObject("Extra"));
        extra.back()->AddComponent<Canvas>();
    }
    EXPECT_EQ(log.Count(LogLevel::Error, "more canvases"), 1);
    const Canvas* roots[Canvas::MAX_CANVASES];
    EXPECT_EQ(Canvas::Roots(roots, Canvas::MAX_CANVASES), Canvas::MAX_CANVASES);
    for (GameObject* o : extra) Destroy(o);
    RunFrames(1);
    // Destroying the extras must also clear those past the limit; none may move into a freed
    // place, so the HUD alone is left.
    EXPECT_EQ(Canvas::Roots(roots, Canvas::MAX_CANVASES), 1);
}

}  // namespace
}  // namespace eng

// Canvases drawn through the player loop (UI pass, then the GL backend): a text shows its
// glyphs and leaves the rest of its rect to what is behind it, whether its object is placed by
// hand or by a HUD layout table; the forge HUD's empty slots show their empty frames, not white
// squares; the arena HUD shows its button faces and pictures and opens its panels over them.
// Placements without an image colour add no image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/game_assets.h"           // Required for: DefaultAssetDir, LoadGameAssets
#include "content/hud/arena_hud_layout.h"  // Required for: ArenaHudLayout
#include "content/hud/equipment_hud.h"     // Required for: EquipmentHud, BuildEquipmentHud
#include "content/hud/hud_art.h"           // Required for: FrameSprite
#include "content/hud/hud_layout.h"        // Required for: HudPlacement, At, Fill
#include "content/levels.h"                // Required for: RegisterLevels
#include "content/levels/gloam_level.h"    // Required for: CurrentArenaHud
#include "content/levels/school_level.h"   // Required for: SchoolLevel, CurrentSchoolLevel
#include "engine/core/time.h"              // Required for: Time
#include "engine/physics/physics.h"        // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: ScriptedInput
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/platform/system_language.h"             // Required for: OverrideSystemLanguage
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop, LoopPhase
#include "engine/ui/canvas.h"                            // Required for: Canvas, GetScreenRect
#include "engine/ui/font_atlas.h"                        // Required for: FontAtlas
#include "engine/ui/pointer_events.h"                    // Required for: EventSystem
#include "engine/ui/rect_transform.h"                    // Required for: Rect, RectTransform
#include "engine/ui/ui_draw.h"   // Required for: UITexture, UIQuad, UIDrawBatch
#include "engine/ui/ui_input.h"  // Required for: UIInput
#include "engine/ui/widgets.h"   // Required for: Text, Image, Button
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/hud/death_overlay.h"
#include "game/hud/ui_item_compare_popup.h"
#include "game/hud/ui_slot_view.h"  // Required for: UISlotView
#include "game/localization/loc.h"  // Required for: Loc
#include "game/school/end_screen.h"
#include "game/school/police_manager.h"
#include "render_fixture.h"  // Required for: Rgb, RenderTest, ToRgb

namespace eng::test {
namespace {

constexpr Color TEXT_COLOR{1.0f, 0.85f, 0.1f, 1.0f};

// `top` drawn with its alpha over an opaque `under`, as the UI's blending does.
Rgb Over(const Color& top, const Color& under) {
    const auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
    return ToRgb(Color{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1});
}

class CanvasRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        floor->gameObject()->SetActive(false);  // the whole frame behind the UI is background
        gl::Renderer::RegisterWithPlayerLoop();
    }
    void TearDown() override {
        PlayerLoop::SetSystem(LoopPhase::Render, nullptr);
        RenderTest::TearDown();
    }

    // Runs whole frames and reads back the last one.
    void DrawFrames(HeadlessPlatform& platform, int frames) {
        for (int f = 0; f < frames; ++f) PlayerLoop::RunFrame(platform);
        int w = 0, h = 0;
        ASSERT_TRUE(gl::Renderer::ReadPixels(pixels, w, h));
        ASSERT_EQ(w, Screen::width());
        ASSERT_EQ(h, Screen::height());
    }
    Rgb PixelAt(float x, float y) const {
        return Pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    }
    bool IsBackground(float x, float y) const {
        return PixelAt(x, y).DistanceTo(ToRgb(BACKGROUND)) <= 6;
    }
};

// ---- a text -------------------------------------------------------------------------------

constexpr int TEXT_SCREEN_W = 400, TEXT_SCREEN_H = 200;
constexpr Vec2 TEXT_POS{40, 20};  // the rect's bottom left corner, screen pixels
constexpr Vec2 TEXT_SIZE{320, 160};
constexpr float FONT_SIZE = 64;

// A text of two lines of two letters under a canvas of one unit per screen pixel, its object
// placed by its own RectTransform or by a HUD layout table, as the game's HUDs place theirs.
void BuildText(bool byLayoutTable) {
    GameObject* root = CreateGameObject("HUD");
    GameObject* label = CreateGameObject("Label", &root->transform());
    auto* text = label->AddComponent<Text>("I I\nI I");
    text->fontSize = FONT_SIZE;
    text->color = TEXT_COLOR;
    if (byLayoutTable) {
        static constexpr content::HudPlacement LAYOUT[] = {
            content::At("Label", Vec2(0), Vec2(0), TEXT_POS, TEXT_SIZE, {}, FONT_SIZE)};
        content::ApplyHudLayout(root, LAYOUT);
    } else {
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>()->Stretch();
        auto* rect = label->AddComponent<RectTransform>();
        rect->SetAnchor(Vec2(0));
        rect->pivot = Vec2(0);
        rect->anchoredPosition = TEXT_POS;
        rect->sizeDelta = TEXT_SIZE;
    }
    root->GetComponent<Canvas>()->referenceResolution = Vec2(TEXT_SCREEN_W, TEXT_SCREEN_H);
}

// The glyph quads of the frame's batch, top line first, left to right.
std::vector<UIQuad> GlyphQuads() {
    std::vector<UIQuad> glyphs;
    for (int i = 0; i < UIDrawBatch::count(); ++i)
        if (UIDrawBatch::at(i).texture == FontAtlas::textureId())
            glyphs.push_back(UIDrawBatch::at(i));
    std::sort(glyphs.begin(), glyphs.end(), [](const UIQuad& a, const UIQuad& b) {
        if (std::abs(a.min.y - b.min.y) > 1) return a.min.y > b.min.y;
        return a.min.x < b.min.x;
    });
    return glyphs;
}

bool InsideAnyGlyph(const std::vector<UIQuad>& glyphs, float x, float y) {
    constexpr float SLACK = 1.5f;  // filtered edges reach into the next pixel
    for (const UIQuad& q : glyphs)
        if (x > q.min.x - SLACK && x < q.max.x + SLACK && y > q.min.y - SLACK &&
            y < q.max.y + SLACK)
            return true;
    return false;
}

class TextRenderTest : public CanvasRenderTest {
protected:
    // Pixels that are not background on the segment from `a` to `b` (a row or a column).
    int ForegroundAlong(Vec2 a, Vec2 b) const {
        const Vec2 d = b - a;
        const int steps = static_cast<int>(std::max(std::abs(d.x), std::abs(d.y)));
        int n = 0;
        for (int k = 0; k <= steps; ++k) {
            const Vec2 p = a + d * (steps > 0 ? static_cast<float>(k) / steps : 0.0f);
            n += !IsBackground(p.x, p.y);
        }
        return n;
    }
    // Pixels of the rect's inside that no glyph covers and that are not background.
    int StrayPixels(const std::vector<UIQuad>& glyphs, Vec2 lo, Vec2 hi) const {
        int n = 0;
        for (float y = lo.y; y < hi.y; y += 1)
            for (float x = lo.x; x < hi.x; x += 1)
                n += !InsideAnyGlyph(glyphs, x, y) && !IsBackground(x, y);
        return n;
    }
    void Draw(bool byLayoutTable) {
        ResetEngine();
        BuildScene();
        floor->gameObject()->SetActive(false);
        HeadlessPlatform platform(TEXT_SCREEN_W, TEXT_SCREEN_H);
        BuildText(byLayoutTable);
        ASSERT_NO_FATAL_FAILURE(DrawFrames(platform, 2));
    }
};

TEST_F(TextRenderTest, ATextDrawsItsGlyphsAndLeavesTheRestOfItsRectToTheBackground) {
    for (const bool byTable : {false, true}) {
        SCOPED_TRACE(byTable ? "placed by a HUD layout table" : "placed by its RectTransform");
        ASSERT_NO_FATAL_FAILURE(Draw(byTable));
        ASSERT_TRUE(FontAtlas::ready());
        const std::vector<UIQuad> glyphs = GlyphQuads();
        ASSERT_EQ(glyphs.size(), 4u) << "an I and an I on each of two lines";

        // Every glyph is drawn in the text's colour: an I's stem runs through its middle.
        for (const UIQuad& q : glyphs) {
            const Vec2 c = 0.5f * (q.min + q.max);
            EXPECT_LE(PixelAt(c.x, c.y).DistanceTo(ToRgb(TEXT_COLOR)), 12)
                << "the glyph at " << c.x << ", " << c.y;
        }
        // The space between the letters of each line shows the background, top to bottom.
        for (int line = 0; line < 2; ++line) {
            const UIQuad& left = glyphs[2 * line];
            const UIQuad& right = glyphs[2 * line + 1];
            ASSERT_GT(right.min.x - left.max.x, 4) << "line " << line;
            const float x = 0.5f * (left.max.x + right.min.x);
            EXPECT_EQ(ForegroundAlong(Vec2(x, left.min.y), Vec2(x, left.max.y)), 0)
                << "between the letters of line " << line;
        }
        // So does the gap between the lines, across the whole rect.
        const float upperBottom = glyphs[0].min.y, lowerTop = glyphs[2].max.y;
        ASSERT_GT(upperBottom - lowerTop, 4);
        const float gapY = 0.5f * (upperBottom + lowerTop);
        EXPECT_EQ(ForegroundAlong(Vec2(TEXT_POS.x, gapY), Vec2(TEXT_POS.x + TEXT_SIZE.x, gapY)), 0)
            << "between the lines";
        // And the rect's corners, and everything else in it that no glyph covers.
        const Vec2 lo = TEXT_POS + Vec2(1), hi = TEXT_POS + TEXT_SIZE - Vec2(1);
        for (const Vec2 corner : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)})
            EXPECT_TRUE(IsBackground(corner.x, corner.y))
                << "the corner at " << corner.x << ", " << corner.y;
        EXPECT_EQ(StrayPixels(glyphs, lo, hi), 0) << "pixels of the rect outside every glyph";
    }
}

// ---- the forge HUD ------------------------------------------------------------------------

TEST_F(CanvasRenderTest, EmptyEquipmentSlotsShowTheirEmptyFramesAndNoIcon) {
    HeadlessPlatform platform(270, 480);  // a quarter of the layout's 1080×1920
    GameObject* root = CreateGameObject("HUD");
    const content::EquipmentHud hud = content::BuildEquipmentHud(&root->transform());
    {
        LogCapture quiet;  // the arena layout also names widgets this HUD does not build
        content::ApplyHudLayout(root, content::ArenaHudLayout());
    }
    ASSERT_NO_FATAL_FAILURE(DrawFrames(platform, 2));

    // The frame picture's middle, tinted by the empty frame's colour, over what is behind.
    const eng::Sprite& frame = content::FrameSprite();
    const UITexture& atlas = *frame.texture;
    const Vec2 mid = 0.5f * (frame.uvMin + frame.uvMax);
    const int tx = static_cast<int>(mid.x * atlas.width),
              ty = static_cast<int>(mid.y * atlas.height);
    const uint8_t* texel = &atlas.pixels[(static_cast<size_t>(ty) * atlas.width + tx) * 4];
    const Color tint = game::UISlotView::EMPTY_FRAME_COLOR;
    const Rgb emptyFrame = Over(Color{tint.r * texel[0] / 255, tint.g * texel[1] / 255,
                                      tint.b * texel[2] / 255, tint.a * texel[3] / 255},
                                BACKGROUND);
    ASSERT_EQ(hud.forge->slots.size(), static_cast<size_t>(game::EQUIP_SLOT_COUNT));
    for (const game::UISlotView* slot : hud.forge->slots) {
        const char* name = slot->gameObject()->name.c_str();
        EXPECT_EQ(slot->CurrentItem(), nullptr) << name;
        EXPECT_EQ(slot->frameBackground->color, game::UISlotView::EMPTY_FRAME_COLOR) << name;
        EXPECT_FALSE(slot->iconImage->isActiveAndEnabled()) << name;
        Rect r;
        ASSERT_TRUE(GetScreenRect(*slot->gameObject(), r)) << name;
        const Vec2 c = r.center();
        EXPECT_LE(PixelAt(c.x, c.y).DistanceTo(emptyFrame), 6) << name << ": the empty frame";
    }
}

// ---- the arena HUD ------------------------------------------------------------------------

// The arena's whole HUD drawn on phones held either way: the buttons show their faces and
// pictures, and the panels open over them. With MF_HUD_SCREENSHOTS set to a folder, every
// state drawn is also written there as <screen>_<state>.png, the pictures the HUD is judged by.
class ArenaHudRenderTest : public CanvasRenderTest {
protected:
    void TearDown() override {
        UIInput::Reset();
        game::Loc::ResetForTests();
        OverrideSystemLanguage("");
        CanvasRenderTest::TearDown();
    }
    void Load(int w, int h, const char* lang) {
        platform = HeadlessPlatform(w, h);
        game::Loc::ResetForTests();
        Prefs::UseMemory();
        Prefs::DeleteAll();
        OverrideSystemLanguage(lang);
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        Physics::EnsureWorld();
        ASSERT_TRUE(SceneManager::LoadSceneNow(content::GLOAM_SCENE));
        ASSERT_NO_FATAL_FAILURE(DrawFrames(platform, 3));
    }
    // Draws two frames and writes the last one when asked to.
    void Shot(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(DrawFrames(platform, 2));
        const char* dir = std::getenv("MF_HUD_SCREENSHOTS");
        if (!dir || !*dir) return;
        std::string why;
        EXPECT_TRUE(gl::Renderer::SaveScreenshot(std::string(dir) + "/" + name + ".png", why))
            << why;
    }
    Rect RectOf(const GameObject* obj) {
        Rect r;
        EXPECT_TRUE(GetScreenRect(*obj, r)) << obj->name;
        return r;
    }
    // The pixel at shares (u, v) of an object's rect.
    Rgb PixelIn(const GameObject* obj, float u, float v) {
        const Rect r = RectOf(obj);
        return PixelAt(r.min.x + u * r.width(), r.min.y + v * r.height());
    }

    HeadlessPlatform platform;
};

struct HudScreen {
    const char* name;
    int width, height;
    const char* lang;
};

TEST_F(ArenaHudRenderTest, TheButtonsShowTheirFacesAndPicturesAndThePanelsOpenOverThem) {
    // A phone upright in English and a wide phone sideways in Russian; when the pictures are
    // asked for, the other two pairs as well.
    const HudScreen screens[] = {{"portrait", 1080, 1920, "en"},
                                 {"landscape_ru", 2340, 1080, "ru"},
                                 {"portrait_ru", 1080, 1920, "ru"},
                                 {"landscape", 1920, 1080, "en"}};
    const char* dir = std::getenv("MF_HUD_SCREENSHOTS");
    const size_t count = dir && *dir ? std::size(screens) : 2;
    for (size_t k = 0; k < count; ++k) {
        const HudScreen& s = screens[k];
        SCOPED_TRACE(s.name);
        ASSERT_NO_FATAL_FAILURE(Load(s.width, s.height, s.lang));
        const content::ArenaHud& hud = content::CurrentArenaHud();
        const std::string n = s.name;
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_hud"));
        // The main strike's red face beside its sword; the forge's orange face; the heart.
        const Rgb attack = PixelIn(hud.interactionButton, 0.1f, 0.5f);
        EXPECT_GT(attack.r, attack.g + 80) << "the attack button's face";
        const Rgb forge = PixelIn(hud.equipment.forgeButton, 0.12f, 0.5f);
        EXPECT_GT(forge.r, forge.b + 80) << "the forge button's face";
        const Rgb heart = PixelIn(
            FindObjectByName("HealthBar")->transform().Find("Icon")->gameObject(), 0.5f, 0.45f);
        EXPECT_GT(heart.r, heart.g + 80) << "the heart";
        // The sword on the attack button is light.
        const Rgb sword =
            PixelIn(hud.interactionButton->transform().Find("Icon")->gameObject(), 0.5f, 0.5f);
        EXPECT_GT(sword.g, 150) << "the sword";

        hud.equipment.heroButton->GetComponent<Button>()->Click();
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_hero"));
        hud.equipment.heroButton->GetComponent<Button>()->Click();

        // Craft until a second piece for a filled slot opens the compare popup.
        hud.equipment.forge->AppendCharges(40);
        for (int i = 0; i < 40 && !hud.equipment.popup->IsOpen(); ++i)
            hud.equipment.forgeButton->GetComponent<Button>()->Click();
        ASSERT_TRUE(hud.equipment.popup->IsOpen());
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_popup"));
        hud.equipment.keepCard->GetComponent<Button>()->Click();

        // A filled slot held down shows its tooltip.
        GameObject* filled = nullptr;
        for (const game::UISlotView* slot : hud.equipment.forge->slots)
            if (slot->CurrentItem()) filled = slot->gameObject();
        ASSERT_NE(filled, nullptr);
        EventSystem::PointerDown(filled);
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_tooltip"));
        EventSystem::PointerUp(filled);

        hud.pauseButton->GetComponent<Button>()->Click();
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_menu"));
        hud.pauseButton->GetComponent<Button>()->Click();

        hud.crowd->GetDataPool()[0].health = 0;
        hud.crowd->SetState(0, game::EntityState::Dead);
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_death"));
        EXPECT_TRUE(hud.deathPanel->activeSelf());
        ResetEngine();
        Physics::ResetWorld();
    }
}

// ---- placements ---------------------------------------------------------------------------

TEST(HudLayoutTest, OnlyAPlacementWithAnImageColourGivesItsObjectAnImage) {
    ResetEngine();
    GameObject* root = CreateGameObject("HUD");
    CreateGameObject("Label", &root->transform())->AddComponent<Text>("12:34");
    CreateGameObject("Panel", &root->transform());
    CreateGameObject("Bar", &root->transform())->AddComponent<Image>();
    constexpr Color SHADE{0, 0, 0, 0.45f};
    static constexpr content::HudPlacement LAYOUT[] = {
        content::At("Label", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(300, 80), {}, 60, true),
        content::At("Panel", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(300, 80), SHADE),
        content::Fill("Bar", 4),
    };
    EXPECT_EQ(content::ApplyHudLayout(root, LAYOUT), 3);

    const Transform& t = root->transform();
    EXPECT_EQ(t.Find("Label")->gameObject()->GetComponent<Image>(), nullptr);
    EXPECT_EQ(t.Find("Label")->gameObject()->GetComponent<Text>()->fontSize, 60);
    const Image* panel = t.Find("Panel")->gameObject()->GetComponent<Image>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->color, SHADE);
    EXPECT_EQ(t.Find("Bar")->gameObject()->GetComponent<Image>()->color, WHITE) << "left alone";
    ResetEngine();
}

// The school's HUD on a phone held upright in English and a wide phone sideways in Russian: the
// period on top in the chosen language, the pause menu on Escape, the police panel, and the end
// screen's card with its grades and the continue button wholly on screen.
class SchoolHudRenderTest : public ArenaHudRenderTest {
protected:
    void LoadSchool(int w, int h, const char* lang) {
        platform = HeadlessPlatform(w, h);
        game::Loc::ResetForTests();
        Prefs::UseMemory();
        Prefs::DeleteAll();
        OverrideSystemLanguage(lang);
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        Physics::EnsureWorld();
        ASSERT_TRUE(SceneManager::LoadSceneNow(content::SCHOOL_SCENE));
        ASSERT_NO_FATAL_FAILURE(DrawFrames(platform, 3));
    }
    void ExpectOnScreen(const GameObject* obj) {
        const Rect r = RectOf(obj);
        EXPECT_GE(r.min.x, 0) << obj->name;
        EXPECT_GE(r.min.y, 0) << obj->name;
        EXPECT_LE(r.max.x, Screen::width()) << obj->name;
        EXPECT_LE(r.max.y, Screen::height()) << obj->name;
    }
    void ExpectInside(const GameObject* inner, const GameObject* outer) {
        const Rect a = RectOf(inner), b = RectOf(outer);
        EXPECT_TRUE(a.min.x >= b.min.x && a.min.y >= b.min.y && a.max.x <= b.max.x &&
                    a.max.y <= b.max.y)
            << inner->name << " outside " << outer->name;
    }
};

TEST_F(SchoolHudRenderTest, PeriodPolicePanelAndEndScreenFitPortraitAndLandscape) {
    const HudScreen screens[] = {{"school_portrait", 1080, 1920, "en"},
                                 {"school_landscape_ru", 2340, 1080, "ru"}};
    for (const HudScreen& s : screens) {
        SCOPED_TRACE(s.name);
        ASSERT_NO_FATAL_FAILURE(LoadSchool(s.width, s.height, s.lang));
        const content::SchoolLevel& level = content::CurrentSchoolLevel();
        GameObject* hud = FindObjectByName("HUD");
        ASSERT_NE(hud, nullptr);
        GameObject* period = hud->transform().Find("Period")->gameObject();
        const std::string expected = std::string(s.lang) == "ru" ? "До уроков" : "Before Lessons";
        EXPECT_EQ(period->transform().Find("Name")->gameObject()->GetComponent<Text>()->text(),
                  expected);
        ExpectOnScreen(period);

        // The day opens on its card, wholly on screen with its lines inside it and in the
        // chosen language; Escape (as a tap) sends it away.
        const std::string n = s.name;
        GameObject* goal = hud->transform().Find("GoalCard")->gameObject();
        ASSERT_TRUE(goal->activeSelf());
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_card"));
        GameObject* goalCard = goal->transform().Find("Card")->gameObject();
        ExpectOnScreen(goalCard);
        for (const char* part : {"Title", "Rival", "Step1", "Step2", "Step3", "Step4", "Tap"})
            ExpectInside(goalCard->transform().Find(part)->gameObject(), goalCard);
        EXPECT_EQ(goalCard->transform().Find("Tap")->gameObject()->GetComponent<Text>()->text(),
                  std::string(s.lang) == "ru" ? "Нажми, чтобы начать" : "Tap to begin");
        platform.Schedule(
            {platform.framesRun(), ScriptedInput::Kind::KeyDown, 0, Vec2(0), Key::Escape});
        platform.Schedule(
            {platform.framesRun() + 1, ScriptedInput::Kind::KeyUp, 0, Vec2(0), Key::Escape});
        ASSERT_NO_FATAL_FAILURE(DrawFrames(platform, 2));
        EXPECT_FALSE(goal->activeSelf());
        ExpectOnScreen(hud->transform().Find("Objective")->gameObject());

        // Escape opens the pause menu over the day and stops its clock; the buttons lie in the
        // panel, their labels in the chosen language; Escape again goes back to the day.
        platform.Schedule(
            {platform.framesRun(), ScriptedInput::Kind::KeyDown, 0, Vec2(0), Key::Escape});
        platform.Schedule(
            {platform.framesRun() + 1, ScriptedInput::Kind::KeyUp, 0, Vec2(0), Key::Escape});
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_pause"));
        GameObject* menu = hud->transform().Find("MenuPanel")->gameObject();
        ASSERT_TRUE(menu->activeSelf());
        EXPECT_EQ(Time::TimeScale(), 0.0f);
        ExpectOnScreen(menu);
        for (const char* line : {"ContinueButton", "RestartButton", "HomeButton", "LanguageButton",
                                 "MuteButton", "MarkersButton"})
            ExpectInside(menu->transform().Find(line)->gameObject(), menu);
        const Text* restart = menu->transform()
                                  .Find("RestartButton")
                                  ->Find("Label")
                                  ->gameObject()
                                  ->GetComponent<Text>();
        EXPECT_EQ(restart->text(), std::string(s.lang) == "ru" ? "Заново" : "Restart Day");
        ExpectOnScreen(hud->transform().Find("PauseButton")->gameObject());
        platform.Schedule(
            {platform.framesRun(), ScriptedInput::Kind::KeyDown, 0, Vec2(0), Key::Escape});
        platform.Schedule(
            {platform.framesRun() + 1, ScriptedInput::Kind::KeyUp, 0, Vec2(0), Key::Escape});
        ASSERT_NO_FATAL_FAILURE(DrawFrames(platform, 2));
        EXPECT_FALSE(menu->activeSelf());
        EXPECT_EQ(Time::TimeScale(), 1.0f);

        level.police->Trigger();
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_police"));
        GameObject* police = hud->transform().Find("PolicePanel")->gameObject();
        ExpectOnScreen(police);
        const Rgb siren = PixelIn(police, 0.05f, 0.5f);
        EXPECT_GT(siren.r, siren.b + 40) << "the police panel's red";

        level.endScreen->OnGameEnd();
        ASSERT_NO_FATAL_FAILURE(Shot(n + "_end"));
        GameObject* card = hud->transform().Find("EndPanel")->Find("Card")->gameObject();
        ExpectOnScreen(card);
        for (const char* part :
             {"Title", "Message", "TimeGrade", "AccuracyGrade", "PanicGrade", "ContinueButton"})
            ExpectInside(card->transform().Find(part)->gameObject(), card);
        const Rgb face =
            PixelIn(card->transform().Find("ContinueButton")->gameObject(), 0.1f, 0.5f);
        EXPECT_GT(face.g, face.r + 40) << "the continue button's green face";
    }
    ResetEngine();
}

}  // namespace
}  // namespace eng::test

// arena_hud_layout.cpp — the portrait and landscape placement tables of the arena HUD and the
// component that re-places it when the screen turns.
#include "content/hud/arena_hud_layout.h"

#include <cstring>

#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/scene/component.h"    // Required for: Component
#include "engine/scene/game_object.h"  // Required for: GameObject

namespace content {

namespace {

using eng::Color;
using eng::Vec2;

constexpr Vec2 TOP_LEFT{0, 1}, TOP{0.5f, 1}, TOP_RIGHT{1, 1}, CENTER{0.5f, 0.5f};
constexpr Vec2 BOTTOM_LEFT{0, 0}, BOTTOM{0.5f, 0}, BOTTOM_RIGHT{1, 0};
constexpr Vec2 LEFT{0, 0.5f}, RIGHT{1, 0.5f};

// Faces are light grey pictures: these colours tint them. Icons keep their own colours.
constexpr Color NATURAL{1, 1, 1, 1};
constexpr Color DARK_FACE{0.30f, 0.31f, 0.38f, 0.95f};  // the pause and hero buttons at rest
constexpr Color SPEED_FACE{0.22f, 0.36f, 0.52f, 0.95f};
constexpr Color TRACK{0.10f, 0.10f, 0.14f, 0.85f};  // behind a bar's fill
constexpr Color LABEL{0.14f, 0.15f, 0.22f, 0.85f};  // behind short texts
constexpr Color MENU_BUTTON{0.34f, 0.33f, 0.52f, 1};
constexpr Color ATTACK_FACE{0.86f, 0.26f, 0.24f, 0.97f};
constexpr Color PUNCH_FACE{0.30f, 0.42f, 0.82f, 0.97f};
constexpr Color KICK_FACE{0.62f, 0.32f, 0.74f, 0.97f};
constexpr Color HUNT_FACE{0.22f, 0.30f, 0.26f, 0.95f};
constexpr Color FORGE_FACE{0.95f, 0.58f, 0.22f, 0.98f};
constexpr Color SHADE{0, 0, 0, 0.62f};
constexpr Color VIGNETTE{0.85f, 0.04f, 0.04f, 0};  // the low-health edges sets their alpha
constexpr Color RETRY_FACE{0.30f, 0.66f, 0.36f, 1};
constexpr Color HOME_FACE{0.40f, 0.40f, 0.56f, 1};

constexpr float SLOT = 128, SLOT_STEP = 144;

// Six slots in a row under the top row. Their frames keep the colour their slot view gives
// them: the empty frame until an item is equipped, then the item's rank.
constexpr HudPlacement Slot(const char* name, int i) {
    return At(name, TOP, TOP, Vec2(-2.5f * SLOT_STEP + SLOT_STEP * i, -160), Vec2(SLOT));
}

// A round button hung by its centre from the bottom right corner, its icon inside.
constexpr HudPlacement Round(const char* name, Vec2 centre, float size, Color face) {
    return At(name, BOTTOM_RIGHT, CENTER, centre, Vec2(size), face);
}

// One line of the settings menu, 146 px apart from the top; 132 px tall, 44 CSS pixels on the
// smallest phone (360 x 640 at a pixel ratio of 2, a third of a reference pixel each).
constexpr HudPlacement MenuLine(const char* name, int i) {
    return At(name, TOP, TOP, Vec2(0, -140.0f - 146.0f * i), Vec2(600, 132), MENU_BUTTON);
}
// In landscape: two columns of five.
constexpr HudPlacement MenuCell(const char* name, int i) {
    return At(name, TOP, TOP, Vec2(i < 5 ? -320.0f : 320.0f, -120.0f - 144.0f * (i % 5)),
              Vec2(580, 132), MENU_BUTTON);
}

// The parts of a compare card, the card itself placed by its own entry.
#define CARD_PARTS(card)                                                         \
    At(card "/Icon", TOP, TOP, Vec2(0, -24), Vec2(150, 150), NATURAL),           \
        At(card "/Title", TOP, TOP, Vec2(0, -186), Vec2(432, 70), {}, 34, true), \
        At(card "/Stats", TOP, TOP, Vec2(0, -262), Vec2(400, 480), {}, 33),      \
        At(card "/Hint", BOTTOM, BOTTOM, Vec2(0, 24), Vec2(420, 80), {}, 33, true)

#define MENU_LABELS                                              \
    Fill("MenuPanel/FogButton/Label", 0, {}, 40, true),          \
        Fill("MenuPanel/MuteButton/Label", 0, {}, 40, true),     \
        Fill("MenuPanel/MsaaButton/Label", 0, {}, 40, true),     \
        Fill("MenuPanel/LqButton/Label", 0, {}, 40, true),       \
        Fill("MenuPanel/DebugButton/Label", 0, {}, 40, true),    \
        Fill("MenuPanel/LanguageButton/Label", 0, {}, 40, true), \
        Fill("MenuPanel/ShakeButton/Label", 0, {}, 40, true),    \
        Fill("MenuPanel/ContinueButton/Label", 0, {}, 40, true), \
        Fill("MenuPanel/RestartButton/Label", 0, {}, 40, true),  \
        Fill("MenuPanel/HomeButton/Label", 0, {}, 40, true)

// One ring of the low-health edges, `i` bars in from the screen's edge.
#define VIGNETTE_RING(i)                                                                         \
    At("LowHealth/Top" #i, TOP, TOP, Vec2(0, -70.0f * i), Vec2(4000, 70), VIGNETTE),             \
        At("LowHealth/Bottom" #i, BOTTOM, BOTTOM, Vec2(0, 70.0f * i), Vec2(4000, 70), VIGNETTE), \
        At("LowHealth/Left" #i, LEFT, LEFT, Vec2(70.0f * i, 0), Vec2(70, 4000), VIGNETTE),       \
        At("LowHealth/Right" #i, RIGHT, RIGHT, Vec2(-70.0f * i, 0), Vec2(70, 4000), VIGNETTE)

constexpr HudPlacement PORTRAIT[] = {
    // Under everything: the red edges of low health.
    Fill("LowHealth", 0),
    VIGNETTE_RING(0),
    VIGNETTE_RING(1),
    VIGNETTE_RING(2),
    // Top left: health and experience, each with its picture at the left end, and the quest
    // under them; in debug the frame rate.
    At("HealthBar", TOP_LEFT, TOP_LEFT, Vec2(74, -36), Vec2(300, 46), TRACK),
    Fill("HealthBar/Fill", 5, {0.90f, 0.22f, 0.24f, 1}),
    At("HealthBar/Icon", LEFT, CENTER, Vec2(-8, 0), Vec2(66), NATURAL),
    At("ExpBar", TOP_LEFT, TOP_LEFT, Vec2(74, -104), Vec2(300, 28), TRACK),
    Fill("ExpBar/Fill", 4, {0.98f, 0.80f, 0.22f, 1}),
    At("ExpBar/Icon", LEFT, CENTER, Vec2(-8, 0), Vec2(92), NATURAL),
    At("ExpBar/Icon/Level", CENTER, CENTER, Vec2(0, -2), Vec2(92, 48), {}, 33, true),
    At("QuestPanel", TOP_LEFT, TOP_LEFT, Vec2(24, -300), Vec2(600, 120), NATURAL),
    At("QuestPanel/Icon", LEFT, LEFT, Vec2(14, 0), Vec2(84), NATURAL),
    At("QuestPanel/QuestTitle", TOP_LEFT, TOP_LEFT, Vec2(108, -14), Vec2(476, 50), {}, 35),
    At("QuestPanel/QuestProgress", TOP_LEFT, TOP_LEFT, Vec2(108, -66), Vec2(476, 44), {}, 33),
    At("DebugPanel", TOP_LEFT, TOP_LEFT, Vec2(24, -440), Vec2(360, 60), LABEL),
    Fill("DebugPanel/FPS", 10, {}, 33, true),
    // Top: the clock between the bars and the round buttons, the equipment beneath.
    // A little left of the middle: on a narrow phone the three top buttons reach the middle.
    At("ArenaClock", TOP, TOP, Vec2(-24, -34), Vec2(160, 76), LABEL, 46, true),
    Slot("Weapon", 0),
    Slot("Head", 1),
    Slot("Finger", 2),
    Slot("Hand", 3),
    Slot("Body", 4),
    Slot("Feet", 5),
    Fill("Weapon/Icon", 12),
    Fill("Head/Icon", 12),
    Fill("Finger/Icon", 12),
    Fill("Hand/Icon", 12),
    Fill("Body/Icon", 12),
    Fill("Feet/Icon", 12),
    // Below the quest's and the debug panel's places: the boss's name over its health bar. Its
    // banners come and go over the middle, as the panels do.
    At("BossPlate", TOP, TOP, Vec2(0, -516), Vec2(820, 124), LABEL),
    At("BossPlate/Name", TOP, TOP, Vec2(0, -6), Vec2(780, 54), {}, 40, true),
    At("BossPlate/Bar", BOTTOM, BOTTOM, Vec2(24, 14), Vec2(700, 40), TRACK),
    Fill("BossPlate/Bar/Fill", 4, {0.86f, 0.16f, 0.30f, 1}),
    At("BossPlate/Bar/Icon", LEFT, CENTER, Vec2(-10, 0), Vec2(64), NATURAL),
    At("BossBanner", CENTER, CENTER, Vec2(0, 200), Vec2(940, 120), {0.08f, 0.04f, 0.10f, 0.80f}, 58,
       true),
    // Top right: pause, speed and the hero's figures.
    At("PauseButton", TOP_RIGHT, TOP_RIGHT, Vec2(-16, -24), Vec2(132), DARK_FACE),
    Fill("PauseButton/Icon", 22, NATURAL),
    At("SpeedButton", TOP_RIGHT, TOP_RIGHT, Vec2(-156, -24), Vec2(132), SPEED_FACE),
    At("SpeedButton/Icon", TOP, TOP, Vec2(0, -10), Vec2(78), NATURAL),
    At("SpeedButton/Label", BOTTOM, BOTTOM, Vec2(0, 6), Vec2(120, 46), {}, 38, true),
    At("HeroButton", TOP_RIGHT, TOP_RIGHT, Vec2(-296, -24), Vec2(132), DARK_FACE),
    Fill("HeroButton/Icon", 20, NATURAL),
    // Bottom left: where the joystick rests until a finger moves it.
    At("JoystickBase", BOTTOM_LEFT, CENTER, Vec2(250, 300), Vec2(260), {1, 1, 1, 0.7f}),
    At("JoystickBase/JoystickKnob", CENTER, CENTER, Vec2(0), Vec2(116), {1, 1, 1, 0.9f}),
    // Bottom right: the main strike, punch and kick around it, auto-hunt and the forge above.
    Round("AttackButton", Vec2(-170, 190), 250, ATTACK_FACE),
    At("AttackButton/Icon", CENTER, CENTER, Vec2(0, 22), Vec2(138), NATURAL),
    At("AttackButton/Label", BOTTOM, BOTTOM, Vec2(0, 18), Vec2(220, 44), {}, 33, true),
    Round("KickButton", Vec2(-420, 120), 164, PUNCH_FACE),
    Fill("KickButton/Icon", 26, NATURAL),
    Round("HeavyPunchButton", Vec2(-390, 350), 164, KICK_FACE),
    Fill("HeavyPunchButton/Icon", 26, NATURAL),
    Round("AutoHuntButton", Vec2(-150, 450), 140, HUNT_FACE),
    Fill("AutoHuntButton/Icon", 18, NATURAL),
    Round("AnvilButton", Vec2(-150, 640), 176, FORGE_FACE),
    Fill("AnvilButton/Icon", 24, NATURAL),
    At("AnvilButton/Counter", TOP_RIGHT, CENTER, Vec2(-10, -10), Vec2(104, 60), LABEL, 42, true),
    // Centre: the hero panel, the compare popup, the tooltip, the settings menu, the overlay.
    At("ComparePopup", CENTER, CENTER, Vec2(0, 60), Vec2(960, 800), NATURAL),
    At("ComparePopup/EquippedCard", LEFT, LEFT, Vec2(16, 0), Vec2(456, 760)),
    At("ComparePopup/PendingCard", RIGHT, RIGHT, Vec2(-16, 0), Vec2(456, 760)),
    CARD_PARTS("ComparePopup/EquippedCard"),
    CARD_PARTS("ComparePopup/PendingCard"),
    At("Tooltip", CENTER, CENTER, Vec2(0, 200), Vec2(580, 420)),
    At("Tooltip/Icon", TOP, TOP, Vec2(0, -20), Vec2(120, 120), NATURAL),
    At("Tooltip/Title", TOP, TOP, Vec2(0, -150), Vec2(540, 60), {}, 34, true),
    At("Tooltip/Stats", TOP, TOP, Vec2(0, -218), Vec2(520, 190), {}, 33),
    At("HeroPanel", CENTER, CENTER, Vec2(0), Vec2(940, 1300), NATURAL),
    At("HeroPanel/Offense", TOP_LEFT, TOP_LEFT, Vec2(44, -40), Vec2(852, 520), {}, 34),
    At("HeroPanel/Defense", TOP_LEFT, TOP_LEFT, Vec2(44, -580), Vec2(852, 690), {}, 34),
    At("MenuPanel", CENTER, CENTER, Vec2(0), Vec2(700, 1600), NATURAL),
    At("MenuPanel/Icon", TOP, TOP, Vec2(0, -24), Vec2(100), NATURAL),
    MenuLine("MenuPanel/FogButton", 0),
    MenuLine("MenuPanel/MuteButton", 1),
    MenuLine("MenuPanel/MsaaButton", 2),
    MenuLine("MenuPanel/LqButton", 3),
    MenuLine("MenuPanel/DebugButton", 4),
    MenuLine("MenuPanel/LanguageButton", 5),
    MenuLine("MenuPanel/ShakeButton", 6),
    MenuLine("MenuPanel/ContinueButton", 7),
    MenuLine("MenuPanel/RestartButton", 8),
    MenuLine("MenuPanel/HomeButton", 9),
    MENU_LABELS,
    Fill("DeathPanel", 0, SHADE),
    At("DeathPanel/Card", CENTER, CENTER, Vec2(0), Vec2(800, 840), NATURAL),
    At("DeathPanel/Card/Icon", TOP, TOP, Vec2(0, -30), Vec2(150), NATURAL),
    At("DeathPanel/Card/Title", TOP, TOP, Vec2(0, -190), Vec2(740, 90), {}, 72, true),
    At("DeathPanel/Card/Stats", TOP, TOP, Vec2(0, -300), Vec2(680, 200), {}, 44),
    At("DeathPanel/Card/Records", TOP, TOP, Vec2(0, -510), Vec2(740, 110), {}, 36, true),
    At("DeathPanel/Card/RetryButton", BOTTOM, BOTTOM, Vec2(-190, 40), Vec2(340, 132), RETRY_FACE),
    Fill("DeathPanel/Card/RetryButton/Label", 0, {}, 44, true),
    At("DeathPanel/Card/HomeButton", BOTTOM, BOTTOM, Vec2(190, 40), Vec2(340, 132), HOME_FACE),
    Fill("DeathPanel/Card/HomeButton/Label", 0, {}, 44, true),
};

constexpr HudPlacement LANDSCAPE[] = {
    // The popup wider than tall, its cards shorter.
    At("ComparePopup", CENTER, CENTER, Vec2(0, -20), Vec2(1180, 760), NATURAL),
    At("ComparePopup/EquippedCard", LEFT, LEFT, Vec2(20, 0), Vec2(560, 720)),
    At("ComparePopup/PendingCard", RIGHT, RIGHT, Vec2(-20, 0), Vec2(560, 720)),
    At("ComparePopup/EquippedCard/Icon", TOP, TOP, Vec2(0, -20), Vec2(130, 130), NATURAL),
    At("ComparePopup/PendingCard/Icon", TOP, TOP, Vec2(0, -20), Vec2(130, 130), NATURAL),
    At("ComparePopup/EquippedCard/Title", TOP, TOP, Vec2(0, -160), Vec2(520, 64), {}, 34, true),
    At("ComparePopup/PendingCard/Title", TOP, TOP, Vec2(0, -160), Vec2(520, 64), {}, 34, true),
    At("ComparePopup/EquippedCard/Stats", TOP, TOP, Vec2(0, -232), Vec2(500, 360), {}, 33),
    At("ComparePopup/PendingCard/Stats", TOP, TOP, Vec2(0, -232), Vec2(500, 360), {}, 33),
    At("Tooltip", CENTER, CENTER, Vec2(0, -80), Vec2(580, 420)),
    // The hero's figures side by side.
    At("HeroPanel", CENTER, CENTER, Vec2(0, -40), Vec2(1500, 820), NATURAL),
    At("HeroPanel/Offense", TOP_LEFT, TOP_LEFT, Vec2(50, -40), Vec2(680, 740), {}, 33),
    At("HeroPanel/Defense", TOP_LEFT, TOP_LEFT, Vec2(770, -40), Vec2(690, 740), {}, 33),
    // The menu in two columns.
    At("MenuPanel", CENTER, CENTER, Vec2(0, -20), Vec2(1300, 860), NATURAL),
    At("MenuPanel/Icon", TOP, TOP, Vec2(0, -12), Vec2(96), NATURAL),
    MenuCell("MenuPanel/FogButton", 0),
    MenuCell("MenuPanel/MuteButton", 1),
    MenuCell("MenuPanel/MsaaButton", 2),
    MenuCell("MenuPanel/LqButton", 3),
    MenuCell("MenuPanel/DebugButton", 4),
    MenuCell("MenuPanel/LanguageButton", 5),
    MenuCell("MenuPanel/ShakeButton", 6),
    MenuCell("MenuPanel/ContinueButton", 7),
    MenuCell("MenuPanel/RestartButton", 8),
    MenuCell("MenuPanel/HomeButton", 9),
    At("DeathPanel/Card", CENTER, CENTER, Vec2(0), Vec2(820, 800), NATURAL),
    At("DeathPanel/Card/Icon", TOP, TOP, Vec2(0, -24), Vec2(130), NATURAL),
    At("DeathPanel/Card/Title", TOP, TOP, Vec2(0, -160), Vec2(760, 90), {}, 68, true),
    At("DeathPanel/Card/Stats", TOP, TOP, Vec2(0, -266), Vec2(680, 200), {}, 42),
    At("DeathPanel/Card/Records", TOP, TOP, Vec2(0, -470), Vec2(780, 110), {}, 36, true),
};

#undef CARD_PARTS
#undef MENU_LABELS
#undef VIGNETTE_RING

bool IsLandscape(eng::Vec2 screen) {
    return screen.x > screen.y;
}

// Re-places the HUD on its object when the screen turns between portrait and landscape.
class ArenaHudOrientation : public eng::Component {
public:
    bool landscape = false;  // the shape last placed for

protected:
    void Update() override {
        const bool now = IsLandscape(Vec2(eng::Screen::width(), eng::Screen::height()));
        if (now == landscape) return;
        landscape = now;
        ApplyHudLayout(gameObject(), ArenaHudLayout());
        if (now) ApplyHudLayout(gameObject(), ArenaHudLandscapeLayout());
    }
};

}  // namespace

std::span<const HudPlacement> ArenaHudLayout() {
    return PORTRAIT;
}

std::span<const HudPlacement> ArenaHudLandscapeLayout() {
    return LANDSCAPE;
}

std::vector<HudPlacement> ArenaHudLayoutFor(eng::Vec2 screen) {
    std::vector<HudPlacement> out(std::begin(PORTRAIT), std::end(PORTRAIT));
    if (!IsLandscape(screen)) return out;
    for (const HudPlacement& l : LANDSCAPE)
        for (HudPlacement& p : out)
            if (std::strcmp(p.path, l.path) == 0) p = l;
    return out;
}

void ApplyArenaHudLayout(eng::GameObject* root) {
    if (!root) return;
    const bool landscape = IsLandscape(Vec2(eng::Screen::width(), eng::Screen::height()));
    ApplyHudLayout(root, ArenaHudLayout());
    if (landscape) ApplyHudLayout(root, ArenaHudLandscapeLayout());
    root->AddComponent<ArenaHudOrientation>()->landscape = landscape;
}

}  // namespace content

#include "content/hud/arena_hud_layout.h"

namespace content {

namespace {

using eng::Color;
using eng::Vec2;

constexpr Vec2 TOP_LEFT{0, 1}, TOP{0.5f, 1}, TOP_RIGHT{1, 1}, CENTER{0.5f, 0.5f};
constexpr Vec2 BOTTOM_LEFT{0, 0}, BOTTOM{0.5f, 0}, BOTTOM_RIGHT{1, 0};
constexpr Vec2 LEFT{0, 0.5f}, RIGHT{1, 0.5f};

constexpr Color PANEL{0.05f, 0.05f, 0.10f, 0.92f};
constexpr Color SHADE{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Color DARK_BUTTON{0.28f, 0.28f, 0.28f, 0.9f};
constexpr Color MENU_BUTTON{0.20f, 0.20f, 0.30f, 1.0f};
constexpr Color WHITE_ICON{1, 1, 1, 1};

// Six slots in a row under the clock, 160 px apart. Their frames keep the colour their slot
// view gives them: the empty frame until an item is equipped, then the item's rank.
constexpr HudPlacement Slot(const char* name, int i) {
    return At(name, TOP, TOP, Vec2(-400.0f + 160.0f * i, -150), Vec2(140, 140));
}

// One line of the settings menu, 140 px apart from the top.
constexpr HudPlacement MenuLine(const char* name, int i) {
    return At(name, TOP, TOP, Vec2(0, -40.0f - 140.0f * i), Vec2(620, 110), MENU_BUTTON);
}

// The parts of a compare card, the card itself placed by its own entry.
#define CARD_PARTS(card)                                                         \
    At(card "/Icon", TOP, TOP, Vec2(0, -20), Vec2(160, 160), WHITE_ICON),        \
        At(card "/Title", TOP, TOP, Vec2(0, -190), Vec2(440, 70), {}, 36, true), \
        At(card "/Stats", TOP, TOP, Vec2(0, -270), Vec2(420, 520), {}, 30),      \
        At(card "/Hint", BOTTOM, BOTTOM, Vec2(0, 20), Vec2(440, 80), {}, 34, true)

constexpr HudPlacement LAYOUT[] = {
    // Top left: health, experience (both left of the clock), the quest under the equipment
    // and (in debug) the frame rate.
    At("HealthBar", TOP_LEFT, TOP_LEFT, Vec2(40, -40), Vec2(340, 34), {0.85f, 0.2f, 0.2f, 1}),
    At("ExpBar", TOP_LEFT, TOP_LEFT, Vec2(40, -84), Vec2(340, 16), {0.95f, 0.8f, 0.2f, 1}),
    At("QuestPanel", TOP_LEFT, TOP_LEFT, Vec2(40, -310), Vec2(560, 120), SHADE),
    At("QuestPanel/QuestTitle", TOP_LEFT, TOP_LEFT, Vec2(20, -12), Vec2(520, 50), {}, 38),
    At("QuestPanel/QuestProgress", TOP_LEFT, TOP_LEFT, Vec2(20, -66), Vec2(520, 44), {}, 32),
    At("DebugPanel", TOP_LEFT, TOP_LEFT, Vec2(40, -450), Vec2(520, 50)),
    Fill("DebugPanel/FPS", 0, {}, 30),
    // Top: the clock (between the bars and the hero button) and the equipment.
    At("ArenaClock", TOP, TOP, Vec2(0, -30), Vec2(260, 80), {}, 60, true),
    Slot("Weapon", 0),
    Slot("Head", 1),
    Slot("Finger", 2),
    Slot("Hand", 3),
    Slot("Body", 4),
    Slot("Feet", 5),
    Fill("Weapon/Icon", 14),
    Fill("Head/Icon", 14),
    Fill("Finger/Icon", 14),
    Fill("Hand/Icon", 14),
    Fill("Body/Icon", 14),
    Fill("Feet/Icon", 14),
    // Top right: pause, speed and the hero's figures.
    At("PauseButton", TOP_RIGHT, TOP_RIGHT, Vec2(-30, -30), Vec2(110, 110), DARK_BUTTON),
    At("SpeedButton", TOP_RIGHT, TOP_RIGHT, Vec2(-160, -30), Vec2(110, 110), WHITE_ICON),
    At("HeroButton", TOP_RIGHT, TOP_RIGHT, Vec2(-290, -30), Vec2(110, 110), DARK_BUTTON),
    // Bottom left: where the joystick rests until a finger moves it.
    At("JoystickBase", BOTTOM_LEFT, CENTER, Vec2(260, 300), Vec2(260, 260), {1, 1, 1, 0.25f}),
    At("JoystickBase/JoystickKnob", CENTER, CENTER, Vec2(0), Vec2(110, 110), {1, 1, 1, 0.6f}),
    // Bottom right: strikes, auto-hunt and the forge.
    At("AttackButton", BOTTOM_RIGHT, BOTTOM_RIGHT, Vec2(-50, 60), Vec2(230, 230),
       {0.75f, 0.2f, 0.2f, 0.9f}),
    Fill("AttackButton/Label", 0, {}, 40, true),
    At("KickButton", BOTTOM_RIGHT, BOTTOM_RIGHT, Vec2(-310, 60), Vec2(160, 160),
       {0.3f, 0.3f, 0.6f, 0.9f}),
    At("HeavyPunchButton", BOTTOM_RIGHT, BOTTOM_RIGHT, Vec2(-50, 320), Vec2(160, 160),
       {0.6f, 0.3f, 0.6f, 0.9f}),
    At("AutoHuntButton", BOTTOM_RIGHT, BOTTOM_RIGHT, Vec2(-310, 260), Vec2(130, 130),
       {0.2f, 0.6f, 0.3f, 0.9f}),
    At("AnvilButton", BOTTOM_RIGHT, BOTTOM_RIGHT, Vec2(-40, 560), Vec2(170, 170),
       {0.55f, 0.35f, 0.2f, 0.95f}),
    At("AnvilCounter", BOTTOM_RIGHT, BOTTOM_RIGHT, Vec2(-40, 510), Vec2(170, 50), {}, 40, true),
    // Centre: the compare popup, the tooltip, the hero panel, the settings menu.
    At("ComparePopup", CENTER, CENTER, Vec2(0), Vec2(1000, 980), PANEL),
    At("ComparePopup/EquippedCard", LEFT, LEFT, Vec2(20, 0), Vec2(470, 940)),
    At("ComparePopup/PendingCard", RIGHT, RIGHT, Vec2(-20, 0), Vec2(470, 940)),
    CARD_PARTS("ComparePopup/EquippedCard"),
    CARD_PARTS("ComparePopup/PendingCard"),
    At("Tooltip", CENTER, CENTER, Vec2(0, 200), Vec2(560, 460)),
    At("Tooltip/Icon", TOP, TOP, Vec2(0, -20), Vec2(120, 120), WHITE_ICON),
    At("Tooltip/Title", TOP, TOP, Vec2(0, -150), Vec2(520, 60), {}, 34, true),
    At("Tooltip/Stats", TOP, TOP, Vec2(0, -220), Vec2(500, 230), {}, 28),
    At("HeroPanel", CENTER, CENTER, Vec2(0), Vec2(940, 1300), PANEL),
    At("HeroPanel/Offense", TOP_LEFT, TOP_LEFT, Vec2(40, -40), Vec2(860, 520), {}, 34),
    At("HeroPanel/Defense", TOP_LEFT, TOP_LEFT, Vec2(40, -580), Vec2(860, 700), {}, 34),
    At("MenuPanel", CENTER, CENTER, Vec2(0), Vec2(720, 1060), PANEL),
    MenuLine("MenuPanel/FogButton", 0),
    MenuLine("MenuPanel/MuteButton", 1),
    MenuLine("MenuPanel/MsaaButton", 2),
    MenuLine("MenuPanel/LqButton", 3),
    MenuLine("MenuPanel/DebugButton", 4),
    MenuLine("MenuPanel/LanguageButton", 5),
    MenuLine("MenuPanel/ContinueButton", 6),
    Fill("MenuPanel/FogButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/MuteButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/MsaaButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/LqButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/DebugButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/LanguageButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/ContinueButton/Label", 0, {}, 40, true),
};

#undef CARD_PARTS

}  // namespace

std::span<const HudPlacement> ArenaHudLayout() {
    return LAYOUT;
}

}  // namespace content

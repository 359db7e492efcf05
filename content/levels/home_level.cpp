#include "content/levels/home_level.h"

#include "content/audio/sound_library.h"  // Required for: SoundScene, BuildSoundManager

#include <functional>
#include <span>

#include "content/hud/hud_art.h"                 // Required for: HudIcon, HudIconSprite, PillSprite
#include "content/hud/hud_layout.h"              // Required for: HudPlacement, At, Fill
#include "content/levels/home_level_backdrop.h"  // Required for: BuildMenuBackdrop
#include "engine/platform/platform.h"            // Required for: Screen
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"          // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"                // Required for: SceneManager
#include "engine/ui/font_atlas.h"              // Required for: FontAtlas
#include "engine/ui/widgets.h"                 // Required for: Text, Image, Button
#include "game/bridge/link_opener.h"           // Required for: LinkOpener
#include "game/bridge/telegram_bridge.h"       // Required for: TelegramBridge
#include "game/hud/main_menu.h"                // Required for: MainMenu, NEW_RUN_KEY
#include "game/hud/menu_records.h"             // Required for: MenuRecords
#include "game/localization/localized_text.h"  // Required for: LocalizedText

namespace content {

namespace {

using eng::Color;
using eng::Vec2;

HomeHud g_hud;

constexpr Vec2 CENTER{0.5f, 0.5f};
constexpr Color BUTTON{0.34f, 0.33f, 0.52f, 1};
constexpr Color PLAY{0.88f, 0.48f, 0.16f, 1};
constexpr Color GOLD{0.95f, 0.78f, 0.35f, 1};
constexpr Color SCHOOL{0.30f, 0.55f, 0.78f, 1};

// The buttons' labels and the language button's two texts, the same in both shapes.
#define MENU_LABELS                                                                                \
    Fill("ContinueButton/Label", 0, {}, 56, true), Fill("NewRunButton/Label", 0, {}, 44, true),    \
        Fill("SchoolButton/Label", 0, {}, 48, true),                                               \
        At("LanguageButton/Caption", Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(40, 0), Vec2(260, 90), {}, \
           40, true),                                                                              \
        At("LanguageButton/Name", Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(-40, 0), Vec2(260, 90), {},   \
           40, true),                                                                              \
        Fill("StoreButton/Label", 0, {}, 40, true)

constexpr Vec2 BOTTOM{0.5f, 0}, RIGHT{1, 0.5f}, TOP_LEFT{0, 1};
constexpr float ROW = 132, ROW_STEP = 146;   // a button's height and the distance to the next
constexpr float PAIR_X = 250, PAIR_W = 480;  // a pair's two buttons, either side of the middle

// Upright: the title above the heroine, the buttons in pairs under her feet.
constexpr HudPlacement PORTRAIT[] = {
    At("Emblem", Vec2(0.5f, 0.85f), CENTER, Vec2(0, 150), Vec2(150), {1, 1, 1, 1}),
    At("Title", Vec2(0.5f, 0.85f), CENTER, Vec2(0), Vec2(1000, 160), {}, 120, true),
    At("ContinueButton", BOTTOM, CENTER, Vec2(-PAIR_X, 48 + ROW / 2 + 2 * ROW_STEP),
       Vec2(PAIR_W, ROW), PLAY),
    At("NewRunButton", BOTTOM, CENTER, Vec2(PAIR_X, 48 + ROW / 2 + 2 * ROW_STEP), Vec2(PAIR_W, ROW),
       BUTTON),
    At("SchoolButton", BOTTOM, CENTER, Vec2(-PAIR_X, 48 + ROW / 2 + ROW_STEP), Vec2(PAIR_W, ROW),
       SCHOOL),
    At("StoreButton", BOTTOM, CENTER, Vec2(PAIR_X, 48 + ROW / 2 + ROW_STEP), Vec2(PAIR_W, ROW),
       BUTTON),
    At("LanguageButton", BOTTOM, CENTER, Vec2(0, 48 + ROW / 2), Vec2(620, ROW), BUTTON),
    At("Records", Vec2(0.5f, 0.85f), CENTER, Vec2(0, -112), Vec2(900, 64),
       {0.10f, 0.10f, 0.16f, 0.72f}),
    Fill("Records/Text", 8, {}, 36, true),
    MENU_LABELS,
};

// On the side: the title at the top left, the heroine in the middle, the buttons in a column
// at the right edge.
constexpr HudPlacement LANDSCAPE[] = {
    At("Emblem", TOP_LEFT, TOP_LEFT, Vec2(60, -40), Vec2(130), {1, 1, 1, 1}),
    At("Title", TOP_LEFT, TOP_LEFT, Vec2(200, -40), Vec2(900, 130), {}, 96, true),
    At("ContinueButton", RIGHT, RIGHT, Vec2(-60, 2 * ROW_STEP), Vec2(600, ROW), PLAY),
    At("NewRunButton", RIGHT, RIGHT, Vec2(-60, ROW_STEP), Vec2(600, ROW), BUTTON),
    At("SchoolButton", RIGHT, RIGHT, Vec2(-60, 0), Vec2(600, ROW), SCHOOL),
    At("LanguageButton", RIGHT, RIGHT, Vec2(-60, -ROW_STEP), Vec2(600, ROW), BUTTON),
    At("StoreButton", RIGHT, RIGHT, Vec2(-60, -2 * ROW_STEP), Vec2(600, ROW), BUTTON),
    At("Records", TOP_LEFT, TOP_LEFT, Vec2(60, -190), Vec2(860, 72), {0.10f, 0.10f, 0.16f, 0.72f}),
    Fill("Records/Text", 8, {}, 36, true),
    MENU_LABELS,
};

#undef MENU_LABELS

std::span<const HudPlacement> LayoutFor(int width, int height) {
    if (width > height) return LANDSCAPE;
    return PORTRAIT;
}

// Re-places the menu when the screen turns between upright and on the side.
class HomeMenuOrientation : public eng::Component {
public:
    bool landscape = false;  // the shape last placed for

protected:
    void Update() override {
        const bool now = eng::Screen::width() > eng::Screen::height();
        if (now == landscape) return;
        landscape = now;
        ApplyHudLayout(gameObject(), LayoutFor(eng::Screen::width(), eng::Screen::height()));
    }
};

// A text under `parent` bound to a table key, so it follows the language.
game::LocalizedText* LocalizedLabel(const char* name, eng::Transform* parent, const char* key) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->AddComponent<eng::Text>();
    return o->AddComponent<game::LocalizedText>(key);
}

eng::GameObject* MenuButton(const char* name, eng::Transform* parent, std::function<void()> fn) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->AddComponent<eng::Image>()->sprite = &PillSprite();
    o->AddComponent<eng::Button>()->AddListener(std::move(fn));
    return o;
}

void BuildHome() {
    g_hud = HomeHud{};
    // The HUD's font first: its files are read and packed while little else is on the heap.
    eng::FontAtlas::EnsureBuilt();
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    BuildSoundManager(SoundScene::Menu);  // the menu plays the music playlist too
    g_hud.backdrop = BuildMenuBackdrop();
    auto* menu = eng::CreateGameObject("MainMenu")->AddComponent<game::MainMenu>();

    eng::GameObject* hud = eng::CreateGameObject("HUD");
    eng::Transform* c = &hud->transform();
    eng::CreateGameObject("Emblem", c)->AddComponent<eng::Image>()->sprite =
        &HudIconSprite(HudIcon::Anvil);
    g_hud.title = eng::CreateGameObject("Title", c);
    auto* title = g_hud.title->AddComponent<eng::Text>("MOONFORGE");
    title->bold = true;
    title->color = GOLD;
    g_hud.continueButton = MenuButton("ContinueButton", c, [menu] { menu->Continue(); });
    LocalizedLabel("Label", &g_hud.continueButton->transform(), "continue");
    g_hud.newRunButton = MenuButton("NewRunButton", c, [menu] { menu->NewRun(); });
    menu->newRunLabel =
        LocalizedLabel("Label", &g_hud.newRunButton->transform(), game::MainMenu::NEW_RUN_KEY);
    g_hud.schoolButton = MenuButton("SchoolButton", c, [menu] { menu->SchoolDay(); });
    LocalizedLabel("Label", &g_hud.schoolButton->transform(), "school_day");
    g_hud.languageButton = MenuButton("LanguageButton", c, [menu] { menu->LangToggle(); });
    LocalizedLabel("Caption", &g_hud.languageButton->transform(), "language");
    LocalizedLabel("Name", &g_hud.languageButton->transform(), "lang_name");
    auto* store = menu->gameObject()->AddComponent<game::LinkOpener>();
    g_hud.storeButton = MenuButton("StoreButton", c, [store] { store->OpenStorePage(); });
    LocalizedLabel("Label", &g_hud.storeButton->transform(), "store");
    g_hud.records = eng::CreateGameObject("Records", c);
    g_hud.records->AddComponent<eng::Image>()->sprite = &PillSprite();
    auto* records = menu->gameObject()->AddComponent<game::MenuRecords>();
    records->panel = g_hud.records;
    records->text =
        eng::CreateGameObject("Text", &g_hud.records->transform())->AddComponent<eng::Text>();
    ApplyHudLayout(hud, LayoutFor(eng::Screen::width(), eng::Screen::height()));
    hud->AddComponent<HomeMenuOrientation>()->landscape =
        eng::Screen::width() > eng::Screen::height();
}

}  // namespace

void RegisterHomeLevel() {
    eng::SceneManager::Register(HOME_SCENE, BuildHome);
}

// Hands out the shared record itself, not a snapshot: a kept reference shows the next build's
// pointers.
const HomeHud& CurrentHomeHud() {
    return g_hud;
}

}  // namespace content

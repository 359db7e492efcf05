#include "content/levels/home_level.h"

#include "content/audio/sound_library.h"

#include <functional>

#include "content/hud/hud_art.h"
#include "content/hud/hud_layout.h"
#include "content/levels/home_level_backdrop.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/font_atlas.h"
#include "engine/ui/widgets.h"
#include "game/bridge/link_opener.h"
#include "game/bridge/telegram_bridge.h"
#include "game/hud/main_menu.h"
#include "game/localization/localized_text.h"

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

constexpr HudPlacement LAYOUT[] = {
    At("Emblem", Vec2(0.5f, 0.72f), CENTER, Vec2(0, 175), Vec2(170), {1, 1, 1, 1}),
    At("Title", Vec2(0.5f, 0.72f), CENTER, Vec2(0), Vec2(1000, 200), {}, 120, true),
    At("ContinueButton", Vec2(0.5f, 0.42f), CENTER, Vec2(0), Vec2(620, 140), PLAY),
    Fill("ContinueButton/Label", 0, {}, 56, true),
    At("SchoolButton", Vec2(0.5f, 0.42f), CENTER, Vec2(0, -160), Vec2(620, 132), SCHOOL),
    Fill("SchoolButton/Label", 0, {}, 48, true),
    At("LanguageButton", Vec2(0.5f, 0.42f), CENTER, Vec2(0, -310), Vec2(620, 132), BUTTON),
    At("LanguageButton/Caption", Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(40, 0), Vec2(260, 90), {}, 40,
       true),
    At("LanguageButton/Name", Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(-40, 0), Vec2(260, 90), {}, 40,
       true),
    At("StoreButton", Vec2(0.5f, 0.42f), CENTER, Vec2(0, -460), Vec2(620, 132), BUTTON),
    Fill("StoreButton/Label", 0, {}, 40, true),
};

// A text under `parent` bound to a table key, so it follows the language.
void LocalizedLabel(const char* name, eng::Transform* parent, const char* key) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->AddComponent<eng::Text>();
    o->AddComponent<game::LocalizedText>(key);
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
    g_hud.schoolButton = MenuButton("SchoolButton", c, [menu] { menu->SchoolDay(); });
    LocalizedLabel("Label", &g_hud.schoolButton->transform(), "school_day");
    g_hud.languageButton = MenuButton("LanguageButton", c, [menu] { menu->LangToggle(); });
    LocalizedLabel("Caption", &g_hud.languageButton->transform(), "language");
    LocalizedLabel("Name", &g_hud.languageButton->transform(), "lang_name");
    auto* store = menu->gameObject()->AddComponent<game::LinkOpener>();
    g_hud.storeButton = MenuButton("StoreButton", c, [store] { store->OpenStorePage(); });
    LocalizedLabel("Label", &g_hud.storeButton->transform(), "store");
    ApplyHudLayout(hud, LAYOUT);
}

}  // namespace

void RegisterHomeLevel() {
    eng::SceneManager::Register(HOME_SCENE, BuildHome);
}

const HomeHud& CurrentHomeHud() {
    return g_hud;
}

}  // namespace content

#include "content/levels/forge_demo_level.h"

#include "content/game_assets.h"
#include "content/levels/crowd_test_behaviours.h"
#include "engine/animation/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "game/bridge/telegram_bridge.h"
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/hud/hero_status_manager.h"
#include "game/hud/time_manager.h"
#include "game/hud/ui_item_compare_popup.h"
#include "game/hud/ui_item_tooltip.h"
#include "game/hud/ui_slot_view.h"

namespace content {

namespace {

ForgeDemoHud g_hud;

template <typename T>
T* Widget(const char* name, eng::Transform* parent) {
    return eng::CreateGameObject(name, parent)->AddComponent<T>();
}

// A card of the compare popup: a button with its icon, background, title, stats and hint.
struct Card {
    eng::Button* button;
    eng::Image* icon;
    eng::Image* background;
    eng::Text* title;
    eng::Text* stats;
    eng::Text* hint;
};

Card BuildCard(const char* name, eng::Transform* parent) {
    eng::GameObject* root = eng::CreateGameObject(name, parent);
    Card c{};
    c.button = root->AddComponent<eng::Button>();
    c.background = root->AddComponent<eng::Image>();
    c.icon = Widget<eng::Image>("Icon", &root->transform());
    c.title = Widget<eng::Text>("Title", &root->transform());
    c.stats = Widget<eng::Text>("Stats", &root->transform());
    c.hint = Widget<eng::Text>("Hint", &root->transform());
    return c;
}

game::UIItemComparePopup* BuildPopup(eng::Transform* canvas) {
    eng::GameObject* obj = eng::CreateGameObject("ComparePopup", canvas);
    const Card keep = BuildCard("EquippedCard", &obj->transform());
    const Card replace = BuildCard("PendingCard", &obj->transform());
    auto* popup = obj->AddComponent<game::UIItemComparePopup>();
    popup->equippedCardButton = keep.button;
    popup->equippedIcon = keep.icon;
    popup->equippedBackground = keep.background;
    popup->equippedTitle = keep.title;
    popup->equippedStats = keep.stats;
    popup->equippedScrapHint = keep.hint;
    popup->pendingCardButton = replace.button;
    popup->pendingIcon = replace.icon;
    popup->pendingBackground = replace.background;
    popup->pendingTitle = replace.title;
    popup->pendingStats = replace.stats;
    popup->pendingScrapHint = replace.hint;
    obj->SetActive(false);
    g_hud.keepCard = keep.button->gameObject();
    g_hud.replaceCard = replace.button->gameObject();
    g_hud.pendingTitle = replace.title;
    return popup;
}

void BuildHeroPanel(eng::Transform* canvas) {
    eng::GameObject* button = eng::CreateGameObject("HeroButton", canvas);
    auto* image = button->AddComponent<eng::Image>();
    eng::GameObject* panel = eng::CreateGameObject("HeroPanel", canvas);
    auto* hero =
        eng::CreateGameObject("HeroStatus", canvas)->AddComponent<game::HeroStatusManager>();
    hero->buttonImage = image;
    hero->statsPanel = panel;
    hero->offenseText = Widget<eng::Text>("Offense", &panel->transform());
    hero->defenseText = Widget<eng::Text>("Defense", &panel->transform());
    button->AddComponent<eng::Button>()->AddListener([hero] { hero->TogglePanel(); });
    g_hud.heroButton = button;
    g_hud.hero = hero;
    g_hud.offenseText = hero->offenseText;
    g_hud.defenseText = hero->defenseText;
}

void BuildForge(eng::Transform* canvas) {
    auto* forge = eng::CreateGameObject("Anvil")->AddComponent<game::AnvilManager>();
    forge->forgeConfig = &Assets().forge;
    forge->itemDatabase = &Assets().items;
    for (int s = 0; s < game::EQUIP_SLOT_COUNT; ++s) {
        eng::GameObject* slotObj =
            eng::CreateGameObject(game::SlotName(static_cast<game::EquipSlotType>(s)), canvas);
        auto* slot = slotObj->AddComponent<game::UISlotView>();
        slot->slotType = static_cast<game::EquipSlotType>(s);
        slot->frameBackground = slotObj->AddComponent<eng::Image>();
        slot->iconImage = Widget<eng::Image>("Icon", &slotObj->transform());
        forge->slots.push_back(slot);
    }
    forge->comparePopup = BuildPopup(canvas);
    forge->anvilCounterText = Widget<eng::Text>("AnvilCounter", canvas);

    eng::GameObject* button = eng::CreateGameObject("AnvilButton", canvas);
    button->AddComponent<eng::Button>()->AddListener([forge] { forge->CraftRandomItem(); });
    g_hud.forge = forge;
    g_hud.popup = forge->comparePopup;
    g_hud.forgeButton = button;
    g_hud.chargeCounter = forge->anvilCounterText;
}

void BuildForgeDemo() {
    g_hud = ForgeDemoHud{};
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::CreateGameObject("TimeManager")->AddComponent<game::TimeManager>();
    // The player stands on a floor: the crowd owner moves it and holds its base record.
    eng::GameObject* floor = eng::CreateGameObject("Floor");
    floor->transform().SetPosition(eng::Vec3(0, -0.5f, 0));
    floor->AddComponent<eng::BoxCollider>(eng::Vec3(10, 1, 10));
    eng::GameObject* player = eng::CreateGameObject("Player");
    auto* cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    cc->center = eng::Vec3(0, 0.9f, 0);
    auto* em = eng::CreateGameObject("EntityManager")->AddComponent<game::EntityManager>();
    em->entityConfigs = Assets().entityTypes;
    em->_cc = cc;
    em->_pt = &player->transform();
    em->_animator = player->AddComponent<eng::Animator>();
    em->actorCustomization = player->AddComponent<FixedMoveSpeed>();

    eng::GameObject* canvas = eng::CreateGameObject("HUD");
    BuildForge(&canvas->transform());
    BuildHeroPanel(&canvas->transform());
    eng::GameObject* tooltip = eng::CreateGameObject("Tooltip", &canvas->transform());
    auto* tip = tooltip->AddComponent<game::UIItemTooltip>();
    tip->rankBackground = tooltip->AddComponent<eng::Image>();
    tip->itemIcon = Widget<eng::Image>("Icon", &tooltip->transform());
    tip->titleText = Widget<eng::Text>("Title", &tooltip->transform());
    tip->statsText = Widget<eng::Text>("Stats", &tooltip->transform());
}

}  // namespace

void RegisterForgeDemoLevel() {
    eng::SceneManager::Register(FORGE_DEMO_SCENE, BuildForgeDemo);
}

const ForgeDemoHud& CurrentForgeDemoHud() {
    return g_hud;
}

}  // namespace content

/*
 * Builds the forge, hero status and tooltip widgets as game objects and joins them to their game
 * components through plain public pointers. BuildEquipmentHud passes one EquipmentHud through
 * BuildForge and then BuildHeroPanel; each fills in its own pointers, and neither reads what the
 * other wrote. Taps run through lambdas that capture the manager's raw pointer, so a manager has
 * to live as long as its buttons. No sizes or positions are set here, so the widgets' places have
 * to come from elsewhere.
 */
#include "content/hud/equipment_hud.h"

#include "content/game_assets.h"           // Required for: Assets
#include "content/hud/hud_art.h"           // Required for: HudIcon, HudIconSprite, ButtonDiscSprite
#include "engine/scene/game_object.h"      // Required for: GameObject, CreateGameObject
#include "engine/ui/widgets.h"             // Required for: Text, Image, Button
#include "game/equipment/anvil_manager.h"  // Required for: AnvilManager
#include "game/hud/hero_status_manager.h"  // Required for: HeroStatusManager
#include "game/hud/ui_item_compare_popup.h"  // Required for: UIItemComparePopup
#include "game/hud/ui_item_tooltip.h"        // Required for: UIItemTooltip
#include "game/hud/ui_slot_view.h"           // Required for: UISlotView

namespace content {

namespace {

// Returns the new component, not its object; callers that need the object go through gameObject(),
// as BuildPopup does for the two cards.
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

// The button and the background share the root object, while the icon and texts are its children,
// so the tap target and the framed card are one object.
Card BuildCard(const char* name, eng::Transform* parent) {
    eng::GameObject* root = eng::CreateGameObject(name, parent);
    Card c{};
    c.button = root->AddComponent<eng::Button>();
    c.background = root->AddComponent<eng::Image>();
    c.background->sprite = &FrameSprite();
    c.icon = Widget<eng::Image>("Icon", &root->transform());
    c.title = Widget<eng::Text>("Title", &root->transform());
    c.stats = Widget<eng::Text>("Stats", &root->transform());
    c.hint = Widget<eng::Text>("Hint", &root->transform());
    return c;
}

// Builds two identical cards that differ only in where their pointers go: `keep` fills the popup's
// equipped fields and `replace` its pending ones. A crossed pair would show one item's text on the
// other's card.
game::UIItemComparePopup* BuildPopup(eng::Transform* canvas, EquipmentHud& hud) {
    eng::GameObject* obj = eng::CreateGameObject("ComparePopup", canvas);
    obj->AddComponent<eng::Image>()->sprite = &PanelSprite();
    obj->AddComponent<eng::Button>();  // takes the touches between the cards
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
    // Hidden last, once both cards are built and the popup's fields are set.
    obj->SetActive(false);
    hud.keepCard = keep.button->gameObject();
    hud.replaceCard = replace.button->gameObject();
    hud.pendingTitle = replace.title;
    return popup;
}

// The manager sits on an object of its own beside the panel, so deactivating the panel leaves the
// manager's object active. The button and the panel call the same toggle.
void BuildHeroPanel(eng::Transform* canvas, EquipmentHud& hud) {
    eng::GameObject* button = eng::CreateGameObject("HeroButton", canvas);
    auto* image = button->AddComponent<eng::Image>();
    image->sprite = &ButtonDiscSprite();
    Widget<eng::Image>("Icon", &button->transform())->sprite = &HudIconSprite(HudIcon::Hero);
    eng::GameObject* panel = eng::CreateGameObject("HeroPanel", canvas);
    panel->AddComponent<eng::Image>()->sprite = &PanelSprite();
    auto* hero =
        eng::CreateGameObject("HeroStatus", canvas)->AddComponent<game::HeroStatusManager>();
    hero->buttonImage = image;
    hero->statsPanel = panel;
    hero->offenseText = Widget<eng::Text>("Offense", &panel->transform());
    hero->defenseText = Widget<eng::Text>("Defense", &panel->transform());
    button->AddComponent<eng::Button>()->AddListener([hero] { hero->TogglePanel(); });
    // A tap on the open panel closes it, and nothing under it is pressed.
    panel->AddComponent<eng::Button>()->AddListener([hero] { hero->TogglePanel(); });
    hud.heroButton = button;
    hud.hero = hero;
    hud.offenseText = hero->offenseText;
    hud.defenseText = hero->defenseText;
}

void BuildForge(eng::Transform* canvas, EquipmentHud& hud) {
    // The forge object is created without a parent, unlike the widgets. Its itemDatabase points at
    // the static vector inside ItemsWithIcons, whose address holds for the whole run even when a
    // later call refills it.
    auto* forge = eng::CreateGameObject("Anvil")->AddComponent<game::AnvilManager>();
    forge->forgeConfig = &Assets().forge;
    forge->itemDatabase = &ItemsWithIcons();
    // Slots are pushed in the order of their type, so with a list that starts empty
    // forge->slots[s] is the view whose slotType is s. The objects take their names from SlotName,
    // so a renamed slot also renames its object.
    for (int s = 0; s < game::EQUIP_SLOT_COUNT; ++s) {
        eng::GameObject* slotObj =
            eng::CreateGameObject(game::SlotName(static_cast<game::EquipSlotType>(s)), canvas);
        auto* slot = slotObj->AddComponent<game::UISlotView>();
        slot->slotType = static_cast<game::EquipSlotType>(s);
        slot->frameBackground = slotObj->AddComponent<eng::Image>();
        slot->frameBackground->sprite = &FrameSprite();
        slot->iconImage = Widget<eng::Image>("Icon", &slotObj->transform());
        slot->SetItem(nullptr);  // empty until the forge equips something: no icon, grey frame
        forge->slots.push_back(slot);
    }
    // Must come before the end of the function, where the popup pointer is copied from the forge
    // into `hud`.
    forge->comparePopup = BuildPopup(canvas, hud);
    eng::GameObject* button = eng::CreateGameObject("AnvilButton", canvas);
    button->AddComponent<eng::Image>()->sprite = &ButtonDiscSprite();
    Widget<eng::Image>("Icon", &button->transform())->sprite = &HudIconSprite(HudIcon::Anvil);
    // The charge counter, a badge on the button's corner, drawn over it.
    eng::GameObject* counter = eng::CreateGameObject("Counter", &button->transform());
    counter->AddComponent<eng::Image>()->sprite = &PillSprite();
    forge->anvilCounterText = counter->AddComponent<eng::Text>();

    button->AddComponent<eng::Button>()->AddListener([forge] { forge->CraftRandomItem(); });
    hud.forge = forge;
    hud.popup = forge->comparePopup;
    hud.forgeButton = button;
    hud.chargeCounter = forge->anvilCounterText;
}

// The one part with no pointer in EquipmentHud: a driver has to find it through the scene. The
// rank background is on the tooltip's root, with the icon and texts beneath it.
void BuildTooltip(eng::Transform* canvas) {
    eng::GameObject* tooltip = eng::CreateGameObject("Tooltip", canvas);
    auto* tip = tooltip->AddComponent<game::UIItemTooltip>();
    tip->rankBackground = tooltip->AddComponent<eng::Image>();
    tip->rankBackground->sprite = &FrameSprite();
    tip->itemIcon = Widget<eng::Image>("Icon", &tooltip->transform());
    tip->titleText = Widget<eng::Text>("Title", &tooltip->transform());
    tip->statsText = Widget<eng::Text>("Stats", &tooltip->transform());
}

}  // namespace

EquipmentHud BuildEquipmentHud(eng::Transform* canvas) {
    EquipmentHud hud;
    BuildForge(canvas, hud);
    BuildHeroPanel(canvas, hud);
    BuildTooltip(canvas);
    return hud;
}

}  // namespace content

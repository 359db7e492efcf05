// arena_hud.h — the arena's whole HUD, built under one canvas object.
//
// The forge HUD (slots, popup, tooltip, hero panel), the floating joystick, the three attack
// buttons, auto-hunt and the forge button through the action-button manager, the pause and
// speed buttons with the settings menu and the debug panel, the health and experience bars,
// the arena clock, the tutorial quest panel with an edge arrow toward its dummy, the boss's
// plate and banners, the death overlay
// and the keyboard shortcuts, then
// the layout for the screen's shape. The level creates the game's components and hands over
// the few the HUD writes into; the widgets the level's other components write come back in
// ArenaHud.
#pragma once

#include "content/hud/equipment_hud.h"  // Required for: EquipmentHud

namespace eng {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace eng

namespace game {
class AbilityManager;
class ArenaManager;
class ArenaRun;
class DeathOverlay;
class DynamicJoystick;
class EntityManager;
class HudShortcuts;
class SettingsMenuController;
class PlayerView;
class TutorialQuests;
}  // namespace game

namespace content {

struct ArenaHud {
    EquipmentHud equipment;
    eng::GameObject* kickButton = nullptr;  // the three attack buttons
    eng::GameObject* interactionButton = nullptr;
    eng::GameObject* heavyPunchButton = nullptr;
    eng::GameObject* autoHuntButton = nullptr;
    eng::Image* autoHuntImage = nullptr;  // shows the on or off picture
    eng::GameObject* pauseButton = nullptr;
    eng::GameObject* speedButton = nullptr;
    eng::GameObject* menuPanel = nullptr;
    game::SettingsMenuController* pauseMenu = nullptr;  // the menu behind the pause button
    eng::Text* timerText = nullptr;
    eng::Text* questTitle = nullptr;
    eng::Text* questProgress = nullptr;
    eng::Image* healthBar = nullptr;
    eng::Image* expBar = nullptr;
    game::DynamicJoystick* joystick = nullptr;
    eng::GameObject* dummyArrow = nullptr;       // at the edge, toward the tutorial's dummy
    eng::GameObject* bossPlate = nullptr;        // the boss's name and bar, while it stands
    eng::GameObject* bossBanner = nullptr;       // its arrival's and its fall's banner
    game::DeathOverlay* deathOverlay = nullptr;  // shown when the hero dies
    eng::GameObject* deathPanel = nullptr;       // the overlay's panel
    eng::GameObject* retryButton = nullptr;      // tap: the arena again
    eng::GameObject* homeButton = nullptr;       // tap: the main menu
    game::HudShortcuts* shortcuts = nullptr;     // desktop keys for the buttons
    game::EntityManager* crowd = nullptr;
    game::ArenaManager* arena = nullptr;
    game::TutorialQuests* tutorial = nullptr;
    game::AbilityManager* ability = nullptr;
    game::ArenaRun* run = nullptr;  // keeps the run between starts (set by the level)
};

// What the HUD writes into: the hero's view gets the health bar, the joystick turns with the
// camera.
struct ArenaHudTargets {
    game::PlayerView* playerView = nullptr;
    eng::Transform* camera = nullptr;
};

// Builds the HUD under a new root object "HUD"; call inside a scene builder. The tutorial
// component is part of it (its panel is HUD); the forge starts with the tutorial's charges.
ArenaHud BuildArenaHud(const ArenaHudTargets& targets);

}  // namespace content

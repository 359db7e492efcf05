// gloam_level.h — the "gloam" scene: the arena.
//
// A walled floor around the boss spawn with scenery on "Enviroment", the two gates west and
// east, the player at the south end, the boss body, the follow camera, and the whole HUD as
// widget models: the floating joystick, the three attack buttons, auto-hunt, the forge with its
// slots, popup, tooltip and hero panel, the experience and health bars, the arena clock, the
// tutorial panel, the pause and speed buttons with the settings menu. ArenaHud hands a driver
// (a test, the autoplay) what a player touches and reads. Depends on content/hud, the
// characters and the game's components.
#pragma once

#include "content/hud/equipment_hud.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace game {
class AbilityManager;
class ArenaManager;
class EntityManager;
class TutorialQuests;
}  // namespace game

namespace content {

constexpr const char* GLOAM_SCENE = "gloam";

struct ArenaHud {
    EquipmentHud equipment;
    eng::GameObject* kickButton = nullptr;  // the three attack buttons
    eng::GameObject* interactionButton = nullptr;
    eng::GameObject* heavyPunchButton = nullptr;
    eng::GameObject* autoHuntButton = nullptr;
    eng::Image* autoHuntImage = nullptr;
    eng::GameObject* pauseButton = nullptr;
    eng::GameObject* speedButton = nullptr;
    eng::GameObject* menuPanel = nullptr;
    eng::Text* timerText = nullptr;
    eng::Text* questTitle = nullptr;
    eng::Text* questProgress = nullptr;
    eng::Image* healthBar = nullptr;
    eng::Image* expBar = nullptr;
    game::EntityManager* crowd = nullptr;
    game::ArenaManager* arena = nullptr;
    game::TutorialQuests* tutorial = nullptr;
    game::AbilityManager* ability = nullptr;
};

void RegisterGloamLevel();
// The widgets of the loaded arena (all null before it is built).
const ArenaHud& CurrentArenaHud();

}  // namespace content

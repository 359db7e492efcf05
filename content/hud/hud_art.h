// hud_art.h — the HUD's pictures, drawn into one texture atlas as they are first needed.
//
// Every picture is painted procedurally (anti-aliased shapes from distance functions) into its
// cell of a 1024×1024 RGBA UITexture the first time its sprite is asked for (the atlas's version
// goes up, so the renderer uploads it again), and lives for the run:
//   item icons     one per base item of the assets (swords, helmets, cuirasses, gloves, boots,
//                  rings), in their own colours with a dark outline, by item id
//   button icons   sword, fist, kick, anvil, pause, gear, speed arrows, the hunt crosshair on
//                  and off, the hero, heart, star, skull, quest, retry, home, knife: light
//                  pictures with a dark outline, readable on any button face
//   faces          a round button face, a rounded panel, a rank frame, a pill and a bar (the
//                  last four sliced, so they fit any rect) and the joystick's base and knob;
//                  light grey so the layout's colours tint them
// ItemsWithIcons() is the assets' base items with their icons set, for the forge.
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/sprite.h"  // Required for: Sprite

namespace eng {
struct UITexture;
}

namespace game {
struct ItemDefinitionSO;
}

namespace content {

enum class HudIcon : int {
    Sword,
    Fist,
    Kick,
    Anvil,
    Pause,
    Gear,
    Speed,
    HuntOn,
    HuntOff,
    Hero,
    Heart,
    Star,
    Skull,
    Quest,
    Retry,
    Home,
    Knife,
    Count
};

const eng::Sprite& HudIconSprite(HudIcon icon);
// The icon of a base item by its id; null for an id the art does not know.
const eng::Sprite* ItemIconSprite(std::string_view itemId);

const eng::Sprite& ButtonDiscSprite();    // round button face
const eng::Sprite& PanelSprite();         // rounded panel, sliced
const eng::Sprite& FrameSprite();         // bright rim, darker inside: the rank frames, sliced
const eng::Sprite& PillSprite();          // small rounded button or label, sliced
const eng::Sprite& BarSprite();           // rounded bar, sliced
const eng::Sprite& JoystickBaseSprite();  // a ring with a faint inside
const eng::Sprite& JoystickKnobSprite();  // a domed knob

// The atlas every HUD sprite points into.
const eng::UITexture& HudAtlas();

// The assets' base items, each with its icon (none for an unknown id). Copied from the assets
// when they differ from the last copy, so the pointers stay valid while the assets stay.
const std::vector<game::ItemDefinitionSO>& ItemsWithIcons();

}  // namespace content

// hero_status_manager.h — the toggleable panel of the hero's effective combat figures.
//
// Two texts: offense, and defense with sustain, built from the player's base record (slot 0)
// and the forge's equipment totals, with the caps and bases combat applies. Rebuilt when the
// panel opens, when the equipment changes, on a level-up and on a language switch; requests
// while it is hidden are ignored. Decimals follow the device's number format. Hidden on wake.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace game {

struct EquipmentStats;

class HeroStatusManager : public eng::Component {
public:
    static HeroStatusManager* Instance() { return instance_; }

    static constexpr const char* MISSING_BUTTON_IMAGE = "HeroStatusManager: buttonImage missing!";

    // Set in the scene.
    eng::Image* buttonImage = nullptr;      // the toggle button, recoloured on toggle
    eng::GameObject* statsPanel = nullptr;  // the panel; hidden on wake
    eng::Text* offenseText = nullptr;       // the offense group; may be none
    eng::Text* defenseText = nullptr;       // the defense and sustain groups; may be none

    // Shows or hides the panel (the hero status button); opening refreshes it.
    void TogglePanel();
    // Hides the panel if it is shown (another panel takes the screen).
    void ClosePanel();
    // Rewrites both texts, unless the panel is hidden or the forge or crowd is missing.
    void RefreshUI();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BuildOffense(const EquipmentStats& s, float totalDamage);
    void BuildDefense(const EquipmentStats& s, float health, float totalMaxHealth,
                      float totalArmor);
    void AppendSustain(const EquipmentStats& s, float totalMaxHealth);
    void AppendHeader(std::string_view colorTag, std::string_view locKey);
    void AppendStatLoc(std::string_view locKey, std::string_view value);

    static inline HeroStatusManager* instance_ = nullptr;
    std::string _sb;  // reused for both texts
};

}  // namespace game

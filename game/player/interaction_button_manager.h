// interaction_button_manager.h — the HUD's action buttons.
//
// Three attack buttons pull the player animator's attack triggers through the input manager,
// the auto-hunt button toggles the crowd's auto-battle and swaps its picture, the forge button
// crafts. It keeps only the widgets it updates: the main button's text and the auto-hunt image.
// A second manager destroys its own object.
#pragma once

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Image;
class Text;
struct Sprite;
}  // namespace eng

namespace game {

class InteractionButtonManager : public eng::Component {
public:
    static InteractionButtonManager* Instance() { return instance_; }

    // Set in the scene.
    eng::Text* buttonText = nullptr;                // the main action button's label
    eng::Image* autohuntImage = nullptr;            // the auto-hunt button's picture
    const eng::Sprite* autohuntImageOn = nullptr;   // shown while auto-battle is on
    const eng::Sprite* autohuntImageOff = nullptr;  // shown while it is off

    // Button handlers. Mind the names: the kick button pulls "Punch", the interaction button
    // "HeavyPunch" and the heavy-punch button "Kick" (0, 1 and 2 to the input manager).
    void OnKickPressed();
    void OnInteractionButtonPressed();
    void OnHeavyPunchPressed();
    void OnAutoHuntPressed();
    void OnAnvilPressed();
    // Shows the auto-hunt picture that matches the crowd's auto-battle switch.
    void UpdateHuntingUI();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void Attack(int action);
    void RefreshLabel();  // the sword button's label in the current language

    static inline InteractionButtonManager* instance_ = nullptr;
};

}  // namespace game

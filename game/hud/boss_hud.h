// boss_hud.h — the boss's name plate and health bar, and the banners of its arrival and fall.
//
// Watches slot 1 while the arena holds a boss (never the tutorial's dummy). The frame a boss
// stands, its plate ("Gloam Warden · level 5") and bar appear at the top and a banner announces
// it; the bar follows its health each frame. The frame it falls the plate goes, a banner says
// so and the time manager runs a short slow motion. Banners last real seconds, so a slow
// motion or fast-forward does not stretch or cut them. A hero's death hides all of it. Texts
// follow the language.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace game {

class BossHud : public eng::Component {
public:
    static constexpr float BANNER_SECONDS = 2.5f;       // real seconds a banner stays
    static constexpr float SLOW_MOTION_SECONDS = 1.2f;  // real seconds of a boss's fall

    // Set in the scene; each may be none.
    eng::GameObject* plate = nullptr;  // the name and the bar
    eng::Text* nameText = nullptr;
    eng::Image* healthFill = nullptr;  // fill amount: health left
    eng::GameObject* banner = nullptr;
    eng::Text* bannerText = nullptr;

    bool IsPlateShown() const { return _bossShown; }
    bool IsBannerShown() const { return _bannerLeft > 0; }
    const char* BannerKey() const { return _bannerKey; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void OnBossArrived(int32_t level);
    void OnBossFell();
    void ShowBanner(const char* key);
    void HideAll();
    void RefreshUI();
    void RunBanner();

    const char* _bannerKey = nullptr;  // the banner's text key; none while hidden
    float _bannerLeft = 0;             // real seconds the banner still stays
    float _shownFill = -1;             // the bar's fill last written
    int32_t _level = 0;                // the boss's level on its plate
    bool _bossShown = false;
    bool _heroFell = false;
};

}  // namespace game

// The HUD on the smallest phone the game is made for (360 x 640 CSS pixels at a pixel ratio of
// 2) and on a phone with a notch and a home indicator (390 x 844 at 3) inside their insets (the
// page keeps the canvas inside them): every button at least 44 CSS pixels each way and every
// text at least 11 CSS pixels on the small phone and 12 inside the notched one's insets, in the
// main menu, the arena and the school day (its end card too), upright and on the side, panels
// that are hidden at the start included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"       // Required for: RegisterLevels
#include "content/levels/gloam_level.h"
#include "content/levels/home_level.h"
#include "content/levels/school_level.h"
#include "engine/physics/physics.h"    // Required for: Physics
#include "engine/scene/world.h"        // Required for: World
#include "engine/ui/canvas.h"          // Required for: Canvas, GetScreenRect
#include "engine/ui/rect_transform.h"  // Required for: Rect
#include "engine/ui/ui_input.h"        // Required for: UIInput
#include "engine/ui/widgets.h"         // Required for: Text, Button
#include "game/localization/loc.h"     // Required for: Loc
#include "game_fixture.h"

namespace game {
namespace {

constexpr float MIN_TARGET_CSS = 44;

class PhoneSizesTest : public GameTest {
protected:
    void Load(const char* scene, int width, int height) {
        Loc::ResetForTests();
        platform = eng::HeadlessPlatform(width, height);
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(scene));
        RunFrames(2);
    }
    void TearDown() override {
        GameTest::TearDown();
        eng::UIInput::Reset();
        Loc::ResetForTests();
    }
};

const eng::Canvas* CanvasOf(const eng::GameObject& obj) {
    const eng::Canvas* found = nullptr;
    for (const eng::Transform* t = &obj.transform(); t != nullptr; t = t->parent())
        if (const auto* c = t->gameObject()->GetComponent<eng::Canvas>()) found = c;
    return found;
}

// Every button and text of the scene, shown or not.
void ExpectPhoneSized(const char* what, float pixelRatio, float minTextCss) {
    int buttons = 0, texts = 0;
    for (eng::Component* c : eng::World::Components()) {
        if (c->isDestroyPending()) continue;
        const eng::GameObject& obj = *c->gameObject();
        if (dynamic_cast<eng::Button*>(c) != nullptr) {
            eng::Rect r;
            ASSERT_TRUE(eng::GetScreenRect(obj, r)) << obj.name;
            const eng::Vec2 css = r.size() / pixelRatio;
            EXPECT_GE(std::min(css.x, css.y), MIN_TARGET_CSS - 0.01f)
                << what << ": the button " << obj.name << " is " << css.x << " x " << css.y
                << " CSS pixels";
            ++buttons;
        } else if (const auto* text = dynamic_cast<eng::Text*>(c)) {
            const eng::Canvas* canvas = CanvasOf(obj);
            ASSERT_NE(canvas, nullptr) << obj.name;
            const float css = text->fontSize * canvas->scaleFactor() / pixelRatio;
            EXPECT_GE(css, minTextCss - 0.01f)
                << what << ": the text " << obj.name << " is " << css << " CSS pixels";
            ++texts;
        }
    }
    EXPECT_GT(buttons, 1) << what;
    EXPECT_GT(texts, 1) << what;
}

TEST_F(PhoneSizesTest, EveryButtonAndTextIsBigEnoughOnASmallPhone) {
    // The canvas in device pixels: the small phone whole, and the notched one inside its insets
    // (upright: 47 CSS pixels at the top, 34 at the bottom; on the side: 47 left and right, 21
    // at the bottom).
    struct Size {
        int width, height;
        float pixelRatio;
        float minTextCss;
    };
    const Size sizes[] = {{720, 1280, 2, 11},
                          {1280, 720, 2, 11},
                          {3 * 390, 3 * (844 - 47 - 34), 3, 12},
                          {3 * (844 - 47 - 47), 3 * (390 - 21), 3, 12}};
    for (const char* scene : {content::HOME_SCENE, content::GLOAM_SCENE, content::SCHOOL_SCENE}) {
        for (const Size& k : sizes) {
            const std::string what =
                std::string(scene) + " " + std::to_string(k.width) + "x" + std::to_string(k.height);
            SCOPED_TRACE(what);
            Load(scene, k.width, k.height);
            ExpectPhoneSized(what.c_str(), k.pixelRatio, k.minTextCss);
        }
    }
}

}  // namespace
}  // namespace game

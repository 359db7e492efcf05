// The HUD on the smallest phone the game is made for (360 x 640 CSS pixels at a pixel ratio of
// 2): every button at least 44 CSS pixels each way and every text at least 11 CSS pixels, in
// the main menu and in the arena, upright and on the side, panels that are hidden at the start
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/game_assets.h"
#include "content/levels.h"
#include "content/levels/gloam_level.h"
#include "content/levels/home_level.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/widgets.h"
#include "game/localization/loc.h"
#include "game_fixture.h"

namespace game {
namespace {

constexpr float PIXEL_RATIO = 2;
constexpr float MIN_TARGET_CSS = 44;
constexpr float MIN_TEXT_CSS = 11;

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
void ExpectPhoneSized(const char* what) {
    int buttons = 0, texts = 0;
    for (eng::Component* c : eng::World::Components()) {
        if (c->isDestroyPending()) continue;
        const eng::GameObject& obj = *c->gameObject();
        if (dynamic_cast<eng::Button*>(c) != nullptr) {
            eng::Rect r;
            ASSERT_TRUE(eng::GetScreenRect(obj, r)) << obj.name;
            const eng::Vec2 css = r.size() / PIXEL_RATIO;
            EXPECT_GE(std::min(css.x, css.y), MIN_TARGET_CSS - 0.01f)
                << what << ": the button " << obj.name << " is " << css.x << " x " << css.y
                << " CSS pixels";
            ++buttons;
        } else if (const auto* text = dynamic_cast<eng::Text*>(c)) {
            const eng::Canvas* canvas = CanvasOf(obj);
            ASSERT_NE(canvas, nullptr) << obj.name;
            const float css = text->fontSize * canvas->scaleFactor() / PIXEL_RATIO;
            EXPECT_GE(css, MIN_TEXT_CSS - 0.01f)
                << what << ": the text " << obj.name << " is " << css << " CSS pixels";
            ++texts;
        }
    }
    EXPECT_GT(buttons, 1) << what;
    EXPECT_GT(texts, 1) << what;
}

TEST_F(PhoneSizesTest, EveryButtonAndTextIsBigEnoughOnASmallPhone) {
    struct Case {
        const char* scene;
        int width, height;
    };
    for (const Case& k :
         {Case{content::HOME_SCENE, 720, 1280}, Case{content::HOME_SCENE, 1280, 720},
          Case{content::GLOAM_SCENE, 720, 1280}, Case{content::GLOAM_SCENE, 1280, 720}}) {
        const std::string what =
            std::string(k.scene) + " " + std::to_string(k.width) + "x" + std::to_string(k.height);
        SCOPED_TRACE(what);
        Load(k.scene, k.width, k.height);
        ExpectPhoneSized(what.c_str());
    }
}

}  // namespace
}  // namespace game

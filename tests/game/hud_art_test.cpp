// The HUD's painted pictures: every base item of the assets has its own icon in the atlas and
// the forge's slots show it; every picture has ink and a transparent surround; the auto-hunt
// button's on and off pictures differ, and no two button pictures are alike; the sliced faces
// leave a middle to stretch.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <string>

#include "content/game_assets.h"        // Required for: DefaultAssetDir, LoadGameAssets, Assets
#include "content/hud/equipment_hud.h"  // Required for: EquipmentHud, BuildEquipmentHud
#include "content/hud/hud_art.h"        // Required for: HudIcon, HudIconSprite, ItemIconSprite
#include "engine/scene/game_object.h"   // Required for: GameObject, CreateGameObject
#include "engine/ui/ui_draw.h"          // Required for: UITexture
#include "engine/ui/widgets.h"
#include "forge_test_support.h"  // Required for: ForgeTest
#include "game/equipment/anvil_manager.h"
#include "game/hud/ui_slot_view.h"  // Required for: UISlotView

namespace game {
namespace {

// The alpha of the atlas pixel at (x, y) of a sprite's picture, x from the left and y from the
// top, in picture pixels.
int AlphaAt(const eng::Sprite& s, int x, int y) {
    const eng::UITexture& t = *s.texture;
    const int px = static_cast<int>(s.uvMin.x * t.width) + x;
    const int row = static_cast<int>(s.uvMax.y * t.height) - 1 - y;
    return t.pixels[(static_cast<size_t>(row) * t.width + px) * 4 + 3];
}

// Shares of the picture that are drawn (alpha over half) and of its border ring of 1 pixel
// that is not.
struct Coverage {
    float ink = 0;
    bool clearEdge = true;
};

Coverage Cover(const eng::Sprite& s) {
    Coverage c;
    int inked = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int a = AlphaAt(s, x, y);
            inked += a > 128 ? 1 : 0;
            const bool edge = x == 0 || y == 0 || x == s.width - 1 || y == s.height - 1;
            if (edge && a > 0) c.clearEdge = false;
        }
    c.ink = static_cast<float>(inked) / (s.width * s.height);
    return c;
}

class HudArtTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    }
};

TEST_F(HudArtTest, EveryBaseItemHasItsOwnIconInTheAtlas) {
    const auto& items = content::ItemsWithIcons();
    ASSERT_EQ(items.size(), content::Assets().items.size());
    std::set<const eng::Sprite*> seen;
    for (const ItemDefinitionSO& def : items) {
        SCOPED_TRACE(def.itemId);
        ASSERT_NE(def.icon, nullptr);
        EXPECT_EQ(def.icon, content::ItemIconSprite(def.itemId));
        EXPECT_EQ(def.icon->texture, &content::HudAtlas());
        EXPECT_TRUE(seen.insert(def.icon).second) << "shared with another item";
        const Coverage c = Cover(*def.icon);
        EXPECT_GT(c.ink, 0.15f);
        EXPECT_LT(c.ink, 0.85f);
        EXPECT_TRUE(c.clearEdge) << "touches its cell's edge: filtering would bleed";
    }
    EXPECT_EQ(content::ItemIconSprite("no_such_item"), nullptr);
    // Asked again, the same list: the forge's pieces keep pointing at it.
    EXPECT_EQ(&content::ItemsWithIcons(), &items);
    EXPECT_EQ(content::ItemsWithIcons().data(), items.data());
}

TEST_F(HudArtTest, EveryButtonPictureHasInkAndTheHuntPicturesDiffer) {
    for (int i = 0; i < static_cast<int>(content::HudIcon::Count); ++i) {
        SCOPED_TRACE(i);
        const Coverage c = Cover(content::HudIconSprite(static_cast<content::HudIcon>(i)));
        EXPECT_GT(c.ink, 0.08f);
        EXPECT_TRUE(c.clearEdge);
    }
    const eng::Sprite& on = content::HudIconSprite(content::HudIcon::HuntOn);
    const eng::Sprite& off = content::HudIconSprite(content::HudIcon::HuntOff);
    int differ = 0;
    for (int y = 0; y < on.height; ++y)
        for (int x = 0; x < on.width; ++x) {
            const eng::UITexture& t = *on.texture;
            auto rgb = [&](const eng::Sprite& s) {
                const int px = static_cast<int>(s.uvMin.x * t.width) + x;
                const int row = static_cast<int>(s.uvMax.y * t.height) - 1 - y;
                const uint8_t* p = &t.pixels[(static_cast<size_t>(row) * t.width + px) * 4];
                return p[0] + 256 * p[1] + 65536 * p[2];
            };
            differ += AlphaAt(on, x, y) > 128 && rgb(on) != rgb(off) ? 1 : 0;
        }
    EXPECT_GT(differ, on.width * on.height / 10);
}

// No two button pictures are alike: a picture painted into the wrong cell, or a button left
// with another's picture (the school's knife once showed the arena's sword), shows here as a pair
// whose drawn pixels mostly coincide in place and colour.
TEST_F(HudArtTest, EveryButtonPictureIsItsOwn) {
    constexpr int COUNT = static_cast<int>(content::HudIcon::Count);
    // The pixel at (x, y) of `icon`, from the top left; alpha 0 when it is not drawn.
    auto pixel = [](int icon, int x, int y) {
        const eng::Sprite& s = content::HudIconSprite(static_cast<content::HudIcon>(icon));
        const eng::UITexture& t = *s.texture;
        const int px = static_cast<int>(s.uvMin.x * t.width) + x;
        const int row = static_cast<int>(s.uvMax.y * t.height) - 1 - y;
        const uint8_t* p = &t.pixels[(static_cast<size_t>(row) * t.width + px) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3] > 128 ? 255 : 0};
    };
    const int size = content::HudIconSprite(content::HudIcon::Sword).width;
    for (int a = 0; a < COUNT; ++a)
        for (int b = a + 1; b < COUNT; ++b) {
            int drawn = 0, differ = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const auto pa = pixel(a, x, y), pb = pixel(b, x, y);
                    if (!pa[3] && !pb[3]) continue;
                    ++drawn;
                    const int shade =
                        std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]);
                    differ += pa[3] != pb[3] || shade > 90 ? 1 : 0;
                }
            EXPECT_GT(differ, drawn / 4) << "icons " << a << " and " << b << " look alike";
        }
}

TEST_F(HudArtTest, SlicedFacesLeaveAMiddleToStretch) {
    for (const eng::Sprite* s : {&content::PanelSprite(), &content::FrameSprite(),
                                 &content::PillSprite(), &content::BarSprite()}) {
        SCOPED_TRACE(s->name);
        EXPECT_GT(s->border.x, 0);
        EXPECT_LE(s->border.x + s->border.z, s->width);
        EXPECT_LE(s->border.y + s->border.w, s->height);
    }
}

TEST_F(HudArtTest, ACraftedPieceShowsItsBaseItemsIconInItsSlot) {
    eng::GameObject* root = eng::CreateGameObject("HUD");
    const content::EquipmentHud hud = content::BuildEquipmentHud(&root->transform());
    RunFrames(1);
    hud.forge->CraftRandomItem();  // an empty slot takes it at once
    int shown = 0;
    for (const UISlotView* slot : hud.forge->slots) {
        if (!slot->CurrentItem()) continue;
        ++shown;
        EXPECT_EQ(slot->iconImage->sprite,
                  content::ItemIconSprite(slot->CurrentItem()->definition->itemId));
        EXPECT_TRUE(slot->iconImage->enabled());
    }
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace game

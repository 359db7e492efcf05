// material_colors_test.cpp — shared colour properties of materials by property id.
#include "engine/render/material_colors.h"  // Required for: MaterialColors, MAX_ENTRIES

#include <gtest/gtest.h>

#include "engine/core/string_id.h"  // Required for: PropertyToID
#include "engine/render/mesh.h"     // Required for: Material
#include "engine_fixture.h"         // Required for: LogCapture, EngineTest

namespace eng {
namespace {

const int32_t OUTLINE = PropertyToID("_Outline_Color");
const int32_t RIM = PropertyToID("_RimColor");
// The one property here that falls back to the material's own colour when nothing has been set for
// it.
const int32_t BASE = PropertyToID("_BaseColor");

// The colour table is static and outlives a test, so it is cleared at both ends, inside the engine
// fixture's own set-up and tear-down.
class MaterialColorsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MaterialColors::Clear();
    }
    void TearDown() override {
        MaterialColors::Clear();
        EngineTest::TearDown();
    }
    Material crowd{"crowd", "crowd"};
    // Shares its second argument with crowd, so a table keyed by that string instead of by
    // material would mix up their colours.
    Material boss{"boss", "crowd"};
};

TEST_F(MaterialColorsTest, EachMaterialAndPropertyKeepsItsOwnColour) {
    EXPECT_FALSE(MaterialColors::HasColor(crowd, OUTLINE));
    // Reading a missing entry is allowed and yields UNSET; HasColor tells whether an entry exists.
    EXPECT_EQ(MaterialColors::GetColor(crowd, OUTLINE), MaterialColors::UNSET);

    ASSERT_TRUE(MaterialColors::SetColor(crowd, OUTLINE, Color{1, 0, 0, 1}));
    ASSERT_TRUE(MaterialColors::SetColor(crowd, RIM, Color{0, 1, 0, 1}));
    ASSERT_TRUE(MaterialColors::SetColor(boss, OUTLINE, Color{0, 0, 1, 1}));
    ASSERT_TRUE(MaterialColors::SetColor(crowd, OUTLINE, Color{1, 1, 0, 1}));  // overwritten

    EXPECT_EQ(MaterialColors::GetColor(crowd, OUTLINE), (Color{1, 1, 0, 1}));
    EXPECT_EQ(MaterialColors::GetColor(crowd, RIM), (Color{0, 1, 0, 1}));
    EXPECT_EQ(MaterialColors::GetColor(boss, OUTLINE), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(MaterialColors::HasColor(boss, RIM));
    // Four writes touch three distinct pairs of material and property.
    EXPECT_EQ(MaterialColors::count(), 3);  // an overwrite takes no new entry
}

TEST_F(MaterialColorsTest, BaseColorFallsBackToTheMaterialsOwnColour) {
    crowd.color = Color{0.2f, 0.3f, 0.4f, 1};
    // HasColor looks at the table only, so it stays false even though GetColor below returns a
    // usable colour.
    EXPECT_FALSE(MaterialColors::HasColor(crowd, BASE));
    EXPECT_EQ(MaterialColors::GetColor(crowd, BASE), crowd.color);
    // From here the table entry wins over the material's own colour, while boss, which has no
    // entry, still falls back.
    ASSERT_TRUE(MaterialColors::SetColor(crowd, BASE, Color{1, 0, 1, 1}));
    EXPECT_EQ(MaterialColors::GetColor(crowd, BASE), (Color{1, 0, 1, 1}));
    EXPECT_EQ(crowd.color, (Color{0.2f, 0.3f, 0.4f, 1}));  // the asset itself stays as made
    EXPECT_EQ(MaterialColors::GetColor(boss, BASE), boss.color);
}

TEST_F(MaterialColorsTest, AFullTableRefusesWithOneErrorAndKeepsItsEntries) {
    test::LogCapture log;
    // Uses up each slot with a different property id on one material, so the next new pair has no
    // room.
    for (int k = 0; k < MaterialColors::MAX_ENTRIES; ++k)
        ASSERT_TRUE(MaterialColors::SetColor(crowd, 1000 + k, Color{0, 0, 0, 1}));
    EXPECT_FALSE(MaterialColors::SetColor(boss, OUTLINE, Color{1, 0, 0, 1}));
    EXPECT_FALSE(MaterialColors::SetColor(boss, RIM, Color{1, 0, 0, 1}));
    // Two refused writes leave a single error, so a caller that retries does not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Error, "MaterialColors"), 1);
    // Overwriting needs no free slot, so it works even when the table is full.
    EXPECT_TRUE(MaterialColors::SetColor(crowd, 1000, Color{1, 1, 1, 1}));  // existing: fine
    EXPECT_EQ(MaterialColors::GetColor(crowd, 1000), (Color{1, 1, 1, 1}));

    MaterialColors::Clear();
    EXPECT_FALSE(MaterialColors::HasColor(crowd, 1000));
    // The pair refused above is accepted now, which shows that Clear gives the slots back.
    EXPECT_TRUE(MaterialColors::SetColor(boss, OUTLINE, Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace eng

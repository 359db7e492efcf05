// The base items and the forge configuration as data files.
#include "game/equipment/equipment_data.h"  // Required for: ParseItemDefinitions, ParseForgeConfig

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets, Assets
#include "game_fixture.h"         // Required for: GameTest

namespace game {
namespace {

namespace fs = std::filesystem;

// Exercises the JSON readers for base items and the forge from both sides: the shipped files,
// loaded into the shared store behind content::Assets(), and short texts handed straight to the
// parsers. The refusal tests are tables that pair a faulty input with its message, which has the
// form file, JSON path, problem, as in "i.json: $.items[0]: must be an object". A refused parse
// must leave its output list empty, whereas a failed LoadGameAssets must leave the assets already
// in the store untouched. Tests that read Assets() therefore load the shipped directory first.
class EquipmentDataTest : public GameTest {};

// A valid first level, shared by the forge tests. Because nothing in it can be refused, an error
// in a text built from it must come from the level placed after it, at $.levels[1].
const char* LEVEL_1 =
    R"({"level": 1, "xpToNextLevel": 100, "weightF": 70, "weightE": 25, "weightD": 5,
        "weightC": 0, "weightB": 0, "weightA": 0, "weightS": 0})";

// Items are compared index by index, so this pins the order in the shipped file as well as its
// contents: swapping two entries fails the test even though the set of items is the same.
TEST_F(EquipmentDataTest, TheShippedItemsAreTheFourteenNamedBaseItems) {
    std::string error;
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    const std::pair<const char*, EquipSlotType> expected[] = {
        {"simple_sword", EquipSlotType::Weapon}, {"great_sword", EquipSlotType::Weapon},
        {"simple_helmet", EquipSlotType::Head},  {"simple_armor", EquipSlotType::Body},
        {"simple_gloves", EquipSlotType::Hand},  {"simple_boots", EquipSlotType::Feet},
        {"medium_helmet", EquipSlotType::Head},  {"medium_armor", EquipSlotType::Body},
        {"medium_gloves", EquipSlotType::Hand},  {"medium_boots", EquipSlotType::Feet},
        {"ring", EquipSlotType::Finger},         {"ring2", EquipSlotType::Finger},
        {"kings_ring", EquipSlotType::Finger},   {"queens_ring", EquipSlotType::Finger},
    };
    const auto& items = content::Assets().items;
    // Fatal on purpose: the loop runs to items.size() and would read past the end of expected if
    // the file held a fifteenth item.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].itemId, expected[i].first);
        EXPECT_EQ(items[i].slotType, expected[i].second) << items[i].itemId;
        EXPECT_FALSE(items[i].itemName.empty()) << items[i].itemId;
    }
}

// Walks neighbouring levels in pairs. Level numbers are 1-based and contiguous, so GetLevelData(l)
// must return the entry whose own level field is l.
TEST_F(EquipmentDataTest, TheShippedForgeClimbsFromFTowardS) {
    std::string error;
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    const ForgeConfigSO& forge = content::Assets().forge;
    EXPECT_EQ(forge.xpPerCraft, 15);
    ASSERT_GE(forge.MaxLevel(), 6);
    for (int l = 1; l <= forge.MaxLevel(); ++l) {
        const ForgeLevelData& d = forge.GetLevelData(l);
        EXPECT_EQ(d.level, l);
        // The top level has no successor, so it is checked by itself and the loop leaves before
        // asking for level l + 1. Its threshold is 0, and both A and S must be obtainable there.
        if (l == forge.MaxLevel()) {
            EXPECT_EQ(d.xpToNextLevel, 0);
            EXPECT_GT(d.weightA, 0);
            EXPECT_GT(d.weightS, 0);
            break;
        }
        const ForgeLevelData& next = forge.GetLevelData(l + 1);
        EXPECT_GT(d.xpToNextLevel, 0) << l;
        // The top level's threshold of 0 is exempt from the rule that thresholds rise. With six
        // levels the last comparison is level 5 against level 4; at l = 5 the next threshold is
        // the 0 and is skipped.
        if (l + 1 < forge.MaxLevel()) {
            EXPECT_GT(next.xpToNextLevel, d.xpToNextLevel) << l;
        }
        // F must fall at each step, but S only may not drop, so neighbouring levels can share the
        // same S weight, including 0.
        EXPECT_LT(next.weightF, d.weightF) << l;
        EXPECT_GE(next.weightS, d.weightS) << l;
    }
}

// Most one-item rows also lack base items for the other slots, yet the item's own fault is the one
// expected. The parser must therefore finish the per-item checks, duplicates included, before it
// checks slot coverage.
TEST_F(EquipmentDataTest, BadItemFilesAreRefusedNamingThePlaceAndTheProblem) {
    struct Case {
        std::string text;
        std::string message;
    };
    auto one = [](const std::string& item) { return R"({"items": [)" + item + "]}"; };
    const std::string sword =
        R"({"itemId": "simple_sword", "itemName": "Sword", "slotType": "Weapon"})";
    const Case cases[] = {
        {R"({"items": [)", "i.json: $: malformed JSON"},
        {"[]", "i.json: $: must be an object"},
        {"{}", "i.json: $: missing field \"items\""},
        {R"({"items": {}})", "i.json: $.items: must be an array"},
        {R"({"items": []})", "i.json: $.items: must not be empty"},
        {one("3"), "i.json: $.items[0]: must be an object"},
        {one(R"({"itemName": "Sword", "slotType": "Weapon"})"),
         "i.json: $.items[0]: missing field \"itemId\""},
        {one(R"({"itemId": 7, "itemName": "Sword", "slotType": "Weapon"})"),
         "i.json: $.items[0].itemId: must be a string"},
        {one(R"({"itemId": "", "itemName": "Sword", "slotType": "Weapon"})"),
         "i.json: $.items[0].itemId: must not be empty"},
        {one(R"({"itemId": "a", "slotType": "Weapon"})"),
         "i.json: $.items[0]: missing field \"itemName\""},
        {one(R"({"itemId": "a", "itemName": "A"})"),
         "i.json: $.items[0]: missing field \"slotType\""},
        {one(R"({"itemId": "a", "itemName": "A", "slotType": "Neck"})"),
         "i.json: $.items[0].slotType: unknown slot \"Neck\""},
        {one(R"({"itemId": "a", "itemName": "A", "slotType": 0})"),
         "i.json: $.items[0].slotType: must be a string"},
        {one(sword + "," + sword), "i.json: $.items[1].itemId: duplicate id \"simple_sword\""},
        // Every slot needs a base item, or the forge could never fill it.
        {one(sword), "i.json: $.items: no base item for the slot \"Head\""},
        {[] {
             // Builds one item for each slot except Feet, using the slot name as the id so that
             // the duplicate check stays quiet and only coverage can fail.
             std::string text = R"({"items": [)";
             for (const char* slot : {"Weapon", "Head", "Finger", "Hand", "Body"})
                 text += std::string(R"({"itemId": ")") + slot +
                         R"(", "itemName": "x", "slotType": ")" + slot + "\"},";
             // Drops the comma left after the last item; JSON forbids a trailing comma, and the
             // row would otherwise be refused as malformed.
             text.pop_back();
             return text + "]}";
         }(),
         "i.json: $.items: no base item for the slot \"Feet\""},
    };
    for (const Case& c : cases) {
        // Starts with two entries so that the emptiness check below proves the parser clears the
        // list on refusal.
        std::vector<ItemDefinitionSO> items(2);
        std::string error;
        EXPECT_FALSE(ParseItemDefinitions(c.text, "i.json", items, error)) << c.text;
        // For malformed text only the start of the message is compared, since rfind with position
        // 0 matches nowhere but at the beginning. Whatever detail follows is left free.
        if (c.message.find("malformed") != std::string::npos)
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        else
            EXPECT_EQ(error, c.message);
        EXPECT_TRUE(items.empty());
    }
}

TEST_F(EquipmentDataTest, BadForgeFilesAreRefusedNamingThePlaceAndTheProblem) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Puts the level under test second, after a valid one, so the expected paths also prove that
    // the reported index is the real position and not a fixed 0.
    auto withLevel = [](const std::string& level) {
        return R"({"xpPerCraft": 15, "levels": [)" + std::string(LEVEL_1) + "," + level + "]}";
    };
    // Supplies a legal level and threshold, leaving the weights as the only possible fault.
    auto level = [](const std::string& weights) {
        return R"({"level": 2, "xpToNextLevel": 0, )" + weights + "}";
    };
    // Several rows hold more than one fault and so fix the order of checks: xpPerCraft is judged
    // before the empty levels array, and a threshold of -2 is reported before the missing weights.
    const Case cases[] = {
        {"{", "f.json: $: malformed JSON"},
        {"[]", "f.json: $: must be an object"},
        {R"({"levels": []})", "f.json: $: missing field \"xpPerCraft\""},
        {R"({"xpPerCraft": "15", "levels": []})", "f.json: $.xpPerCraft: must be an integer"},
        {R"({"xpPerCraft": 1.5, "levels": []})", "f.json: $.xpPerCraft: must be an integer"},
        {R"({"xpPerCraft": -1, "levels": []})",
         "f.json: $.xpPerCraft: must be an integer from 0 to 1000000"},
        {R"({"xpPerCraft": 1000001, "levels": []})",
         "f.json: $.xpPerCraft: must be an integer from 0 to 1000000"},
        {withLevel(R"({"level": 2, "xpToNextLevel": -2})"),
         "f.json: $.levels[1].xpToNextLevel: must be an integer from -1 to 1000000000"},
        {R"({"xpPerCraft": 15})", "f.json: $: missing field \"levels\""},
        {R"({"xpPerCraft": 15, "levels": 1})", "f.json: $.levels: must be an array"},
        {R"({"xpPerCraft": 15, "levels": []})", "f.json: $.levels: must not be empty"},
        {withLevel("null"), "f.json: $.levels[1]: must be an object"},
        {withLevel(R"({"level": 2, "weightF": 1})"),
         "f.json: $.levels[1]: missing field \"xpToNextLevel\""},
        {withLevel(level(
             R"("weightF": 1, "weightE": 1, "weightD": 1, "weightB": 1, "weightA": 1, "weightS": 1)")),
         "f.json: $.levels[1]: missing field \"weightC\""},
        {withLevel(level(
             R"("weightF": 1, "weightE": "1", "weightD": 1, "weightC": 1, "weightB": 1, "weightA": 1, "weightS": 1)")),
         "f.json: $.levels[1].weightE: must be a number"},
        {withLevel(level(
             R"("weightF": 1, "weightE": 1, "weightD": 1, "weightC": 1, "weightB": -2, "weightA": 1, "weightS": 1)")),
         "f.json: $.levels[1].weightB: must not be negative"},
        {withLevel(level(
             R"("weightF": 0, "weightE": 0, "weightD": 0, "weightC": 0, "weightB": 0, "weightA": 0, "weightS": 0)")),
         "f.json: $.levels[1]: rank weights must not all be 0"},
    };
    for (const Case& c : cases) {
        ForgeConfigSO config;
        config.levels.resize(2);
        std::string error;
        EXPECT_FALSE(ParseForgeConfig(c.text, "f.json", config, error)) << c.text;
        if (c.message.find("malformed") != std::string::npos)
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        else
            EXPECT_EQ(error, c.message);
        EXPECT_TRUE(config.levels.empty());
        // Rows such as "{" give no xpPerCraft at all, so a refused config is expected to hold 15
        // regardless of the text.
        EXPECT_EQ(config.xpPerCraft, 15);
    }
}

// Uses 20 for xpPerCraft, not the 15 a refused config holds, so the value must have come from the
// text. The threshold of -1 is the lowest accepted, and zero weights pass because others in the
// level are positive. 1.5 is exact in a float, which allows plain equality.
TEST_F(EquipmentDataTest, AValidForgeFileReadsEveryField) {
    const std::string text = R"({"xpPerCraft": 20, "levels": [)" + std::string(LEVEL_1) +
                             R"(, {"level": 2, "xpToNextLevel": -1, "weightF": 0, "weightE": 0,
                                 "weightD": 0, "weightC": 1.5, "weightB": 2, "weightA": 3, "weightS": 4}]})";
    ForgeConfigSO config;
    std::string error;
    ASSERT_TRUE(ParseForgeConfig(text, "f.json", config, error)) << error;
    EXPECT_EQ(config.xpPerCraft, 20);
    ASSERT_EQ(config.MaxLevel(), 2);
    const ForgeLevelData& d = config.levels[1];
    EXPECT_EQ(d.level, 2);
    EXPECT_EQ(d.xpToNextLevel, -1);
    EXPECT_EQ(d.weightC, 1.5f);
    EXPECT_EQ(d.weightB, 2.0f);
    EXPECT_EQ(d.weightA, 3.0f);
    EXPECT_EQ(d.weightS, 4.0f);
}

TEST_F(EquipmentDataTest, MissingFilesAreErrorsNamingThem) {
    std::vector<ItemDefinitionSO> items(1);
    ForgeConfigSO forge;
    forge.levels.resize(1);
    std::string error;
    EXPECT_FALSE(LoadItemDefinitions("/nonexistent/items.json", items, error));
    EXPECT_EQ(error, "/nonexistent/items.json: $: cannot read the file");
    EXPECT_TRUE(items.empty());
    EXPECT_FALSE(LoadForgeConfig("/nonexistent/forge.json", forge, error));
    EXPECT_EQ(error, "/nonexistent/forge.json: $: cannot read the file");
    EXPECT_TRUE(forge.levels.empty());
}

// The rows fix the load order as entity types, items, forge: with only entity_types.json present
// both others are missing, and items.json is the one named.
TEST_F(EquipmentDataTest, LoadingStopsAtTheFirstBadFileAndKeepsTheLoadedAssets) {
    std::string error;
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    // The address is kept, not a copy, so a reload that swapped in an equal list with new storage
    // would still be noticed.
    const ItemDefinitionSO* first = &content::Assets().items[0];

    const fs::path dir = fs::path(::testing::TempDir()) / "moonforge_assets_test";
    const fs::path shipped = content::DefaultAssetDir();
    struct Case {
        std::vector<const char*> copied;  // shipped files present; the others are missing
        const char* named;                // the file the error names
    };
    const Case cases[] = {
        {{}, "entity_types.json"},
        {{"items.json", "forge.json"}, "entity_types.json"},
        {{"entity_types.json"}, "items.json"},
        {{"entity_types.json", "forge.json"}, "items.json"},
        {{"entity_types.json", "items.json"}, "forge.json"},
    };
    for (const Case& c : cases) {
        // Each row needs an empty directory. Files left from the second row would complete the
        // third row's set and let the load succeed, and copy_file by default fails when the target
        // already exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : c.copied) fs::copy_file(shipped / f, dir / f);
        // Keeps the previous row's message from satisfying the comparison below.
        error.clear();
        EXPECT_FALSE(content::LoadGameAssets(dir.string(), error));
        EXPECT_EQ(error, (dir / c.named).string() + ": $: cannot read the file");
        EXPECT_EQ(&content::Assets().items[0], first);  // a failed load changes nothing
        EXPECT_EQ(content::Assets().forge.xpPerCraft, 15);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace game

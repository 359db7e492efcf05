#include "game/crowd/entity_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "content/game_assets.h"

namespace game {
namespace {

const char* VALID = R"({"types": [
  {"id": 0, "name": "player",
   "lods": [{"mesh": "a", "material": "m", "maxDistance": 10}, {"mesh": "b", "material": "m", "maxDistance": 30}],
   "stateAnimations": [{"state": "Idle", "atlasOffset": 0, "atlasScale": 0.5, "animLength": 2},
                       {"state": "Walk", "atlasOffset": 0.5, "atlasScale": 0.25, "animLength": 1, "sourceClip": "walk"},
                       {"state": "Walk", "atlasOffset": 0.9, "atlasScale": 0.1, "animLength": 3}]}]})";

TEST(EntityConfigTest, ParsesTypesAndPicksTheFirstMatchingAnimation) {
    std::vector<EntityConfigSO> types;
    std::string error;
    ASSERT_TRUE(ParseEntityConfigs(VALID, "types.json", types, error)) << error;
    ASSERT_EQ(types.size(), 1u);
    const EntityConfigSO& t = types[0];
    EXPECT_EQ(t.name, "player");
    EXPECT_EQ(t.lods[1].mesh, "b");
    EXPECT_EQ(t.lods[1].maxDistance, 30.0f);
    EXPECT_EQ(t.GetAnimationForState(EntityState::Walk).atlasOffset, 0.5f);
    EXPECT_EQ(t.GetAnimationForState(EntityState::Walk).sourceClip, "walk");
    EXPECT_EQ(t.GetAnimationForState(EntityState::Death).animLength,
              2.0f);  // falls back to entry 0
}

TEST(EntityConfigTest, RefusesBadFilesNamingThePlaceAndTheProblem) {
    struct Case {
        std::string text;
        std::string message;
    };
    auto withAnims = [](const std::string& anims) {
        return R"({"types": [{"id": 0, "name": "p", "lods": [{"mesh": "a", "material": "m", "maxDistance": 1},
                 {"mesh": "b", "material": "m", "maxDistance": 2}], "stateAnimations": )" +
               anims + "}]}";
    };
    const Case cases[] = {
        {"{\"types\": [", "t.json: $: malformed JSON"},
        {"[]", "t.json: $: must be an object"},
        {"{}", "t.json: $: missing field \"types\""},
        {R"({"types": {}})", "t.json: $.types: must be an array"},
        {R"({"types": []})", "t.json: $.types: must not be empty"},
        {withAnims("[]"), "t.json: $.types[0].stateAnimations: must not be empty"},
        {withAnims(R"([{"state": "Idle", "atlasOffset": "0", "atlasScale": 1, "animLength": 1}])"),
         "t.json: $.types[0].stateAnimations[0].atlasOffset: must be a number"},
        {withAnims(R"([{"state": "Idle", "atlasScale": 1, "animLength": 1}])"),
         "t.json: $.types[0].stateAnimations[0]: missing field \"atlasOffset\""},
        {withAnims(R"([{"state": "Jump", "atlasOffset": 0, "atlasScale": 1, "animLength": 1}])"),
         "t.json: $.types[0].stateAnimations[0].state: unknown state \"Jump\""},
        {withAnims(
             R"([{"state": "StateMax", "atlasOffset": 0, "atlasScale": 1, "animLength": 1}])"),
         "t.json: $.types[0].stateAnimations[0].state: unknown state \"StateMax\""},
        {withAnims(R"([{"state": "Idle", "atlasOffset": 0, "atlasScale": 1, "animLength": 0}])"),
         "t.json: $.types[0].stateAnimations[0].animLength: must be above 0"},
        {R"({"types": [{"id": 3, "name": "p"}]})",
         "t.json: $.types[0].id: must be 0 (its place in the list)"},
        {R"({"types": [{"id": 0, "name": "p", "lods": [], "stateAnimations": []}]})",
         "t.json: $.types[0].lods: must hold 2 entries"},
        {R"({"types": [{"id": 0, "name": 5}]})", "t.json: $.types[0].name: must be a string"},
        {R"({"types": [1, 2, 3, 4, 5, 6]})", "t.json: $.types: holds 6 types, at most 5 fit"},
    };
    for (const Case& c : cases) {
        std::vector<EntityConfigSO> types(2);
        std::string error;
        EXPECT_FALSE(ParseEntityConfigs(c.text, "t.json", types, error)) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
        EXPECT_TRUE(types.empty());
    }
}

TEST(EntityConfigTest, AMissingFileIsAnErrorNamingIt) {
    std::vector<EntityConfigSO> types;
    std::string error;
    EXPECT_FALSE(LoadEntityConfigs("/nonexistent/types.json", types, error));
    EXPECT_EQ(error, "/nonexistent/types.json: $: cannot read the file");
}

TEST(EntityConfigTest, TheShippedTypesLoad) {
    std::string error;
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    const auto& types = content::Assets().entityTypes;
    ASSERT_GE(types.size(), 3u);  // the player's and two crowd types
    for (const EntityConfigSO& t : types) {
        for (EntityState s :
             {EntityState::Idle, EntityState::Walk, EntityState::Death, EntityState::Attack})
            EXPECT_EQ(t.GetAnimationForState(s).state, s) << t.name << " " << EntityStateName(s);
    }
}

}  // namespace
}  // namespace game

/*
 * Checks how JSON text becomes a list of entity types, and how a type answers when asked for a
 * state's animation. Small texts are put together from shared pieces and given to
 * ParseEntityConfigs with the clip names that may be used. Good text must fill the list; bad text
 * must return false, empty the list and leave a message made of the file name, the JSON path and
 * the problem. The last test goes through LoadGameAssets instead and checks the real data behind
 * content::Assets(), which can be read only after that load has succeeded.
 */
#include "game/crowd/entity_config.h"  // Required for: StateAnimationData, EntityConfigSO

#include <gtest/gtest.h>

#include <fstream>

#include "content/characters/clip_library.h"  // Required for: FindClip
#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets, Assets

namespace game {
namespace {

// The clip names a sourceClip may refer to in these texts; "jog" is refused below because it is
// not among them.
const std::vector<std::string> CLIPS = {"idle", "walk", "run"};

// A type with the given id and name whose states are `anims`.
std::string TypeJson(int id, const std::string& name, const std::string& anims) {
    // The pieces are joined without escaping, so `name` must not contain quotes and `anims` must
    // be a complete JSON array. Two lods are written because the parser accepts no other number.
    return "{\"id\": " + std::to_string(id) + ", \"name\": \"" + name + R"(",
   "lods": [{"mesh": "a", "material": "m", "maxDistance": 10}, {"mesh": "b", "material": "m", "maxDistance": 30}],
   "stateAnimations": )" +
           anims + "}";
}

// The least a type can have: the list must not be empty and must contain Idle.
const std::string IDLE_ONLY = R"([{"state": "Idle", "sourceClip": "idle"}])";

// Walk stands before Idle on purpose, so that a fallback which merely took the first entry would
// be noticed. The enemy and student types have to be there with ids 1 and 2, or the parser refuses
// the text.
const std::string VALID =
    R"({"types": [)" + TypeJson(0, "player", R"([{"state": "Walk", "sourceClip": "walk"},
                       {"state": "Idle", "sourceClip": "idle"},
                       {"state": "Run", "sourceClip": "run"}])") +
    "," + TypeJson(1, "enemy", IDLE_ONLY) + "," + TypeJson(2, "student", IDLE_ONLY) + "]}";

TEST(EntityConfigTest, ParsesTypesAndPicksTheStatesAnimationElseIdle) {
    std::vector<EntityConfigSO> types;
    std::string error;
    ASSERT_TRUE(ParseEntityConfigs(VALID, "types.json", CLIPS, types, error)) << error;
    ASSERT_EQ(types.size(), 3u);
    const EntityConfigSO& t = types[0];
    EXPECT_EQ(t.name, "player");
    EXPECT_EQ(t.lods[1].mesh, "b");
    EXPECT_EQ(t.GetAnimationForState(EntityState::Walk).sourceClip, "walk");
    EXPECT_EQ(t.GetAnimationForState(EntityState::Run).sourceClip, "run");
    // The player type has no Death entry. Taking the first entry would give "walk" here.
    EXPECT_EQ(t.GetAnimationForState(EntityState::Death).sourceClip,
              "idle");  // falls back to the Idle entry, wherever it stands
}

TEST(EntityConfigTest, RefusesBadFilesNamingThePlaceAndTheProblem) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Wraps a list of animations in one otherwise valid type. The enemy and student types are left
    // out, so these rows also rely on the parser reporting a fault in the animations before it
    // reports missing types.
    auto withAnims = [](const std::string& anims) {
        return R"({"types": [{"id": 0, "name": "p", "lods": [{"mesh": "a", "material": "m", "maxDistance": 1},
                 {"mesh": "b", "material": "m", "maxDistance": 2}], "stateAnimations": )" +
               anims + "}]}";
    };
    // Some rows hold more than one fault and so fix the order of the checks. The type with id 3
    // also lacks lods, but its id is reported; the list of six numbers holds no objects, but its
    // length is reported first.
    const Case cases[] = {
        {"{\"types\": [", "t.json: $: malformed JSON"},
        {"[]", "t.json: $: must be an object"},
        {"{}", "t.json: $: missing field \"types\""},
        {R"({"types": {}})", "t.json: $.types: must be an array"},
        {R"({"types": []})", "t.json: $.types: must not be empty"},
        {withAnims("[]"), "t.json: $.types[0].stateAnimations: must not be empty"},
        {withAnims(R"([{"state": "Idle"}])"),
         "t.json: $.types[0].stateAnimations[0]: missing field \"sourceClip\""},
        {withAnims(R"([{"state": "Idle", "sourceClip": 3}])"),
         "t.json: $.types[0].stateAnimations[0].sourceClip: must be a string"},
        {withAnims(
             R"([{"state": "Idle", "sourceClip": "idle"}, {"state": "Walk", "sourceClip": "jog"}])"),
         "t.json: $.types[0].stateAnimations[1].sourceClip: no clip \"jog\""},
        {withAnims(R"([{"state": "Idle", "sourceClip": "idle", "atlasOffset": 0}])"),
         "t.json: $.types[0].stateAnimations[0].atlasOffset: comes from the animation bake"},
        {withAnims(R"([{"state": "Idle", "sourceClip": "idle", "animLength": 2}])"),
         "t.json: $.types[0].stateAnimations[0].animLength: comes from the animation bake"},
        {withAnims(R"([{"state": "Jump", "sourceClip": "idle"}])"),
         "t.json: $.types[0].stateAnimations[0].state: unknown state \"Jump\""},
        {withAnims(R"([{"state": "StateMax", "sourceClip": "idle"}])"),
         "t.json: $.types[0].stateAnimations[0].state: unknown state \"StateMax\""},
        {R"({"types": [{"id": 3, "name": "p"}]})",
         "t.json: $.types[0].id: must be 0 (its place in the list)"},
        {R"({"types": [{"id": 0, "name": "p", "lods": [], "stateAnimations": []}]})",
         "t.json: $.types[0].lods: must hold 2 entries"},
        {R"({"types": [{"id": 0, "name": 5}]})", "t.json: $.types[0].name: must be a string"},
        {R"({"types": [1, 2, 3, 4, 5, 6]})", "t.json: $.types: holds 6 types, at most 5 fit"},
        // A state twice would play only its first clip; without Idle, states lacking a clip
        // would play whatever came first.
        {withAnims(
             R"([{"state": "Idle", "sourceClip": "idle"}, {"state": "Walk", "sourceClip": "walk"},
                      {"state": "Walk", "sourceClip": "run"}])"),
         "t.json: $.types[0].stateAnimations[2].state: \"Walk\" is already given at [1]"},
        {withAnims(
             R"([{"state": "Idle", "sourceClip": "idle"}, {"state": "Idle", "sourceClip": "run"}])"),
         "t.json: $.types[0].stateAnimations[1].state: \"Idle\" is already given at [0]"},
        {withAnims(
             R"([{"state": "Walk", "sourceClip": "walk"}, {"state": "Run", "sourceClip": "run"}])"),
         "t.json: $.types[0].stateAnimations: has no \"Idle\" entry"},
        // Two types of one name: the school would take the first for its pupils.
        {R"({"types": [)" + TypeJson(0, "player", IDLE_ONLY) + "," +
             TypeJson(1, "student", IDLE_ONLY) + "," + TypeJson(2, "student", IDLE_ONLY) + "]}",
         "t.json: $.types[2].name: \"student\" is already the name of type 1"},
        // Types the game spawns: without them its crowd would be drawn with nothing.
        {R"({"types": [)" + TypeJson(0, "player", IDLE_ONLY) + "]}",
         "t.json: $.types: the enemy type (id 1) is missing"},
        {R"({"types": [)" + TypeJson(0, "player", IDLE_ONLY) + "," +
             TypeJson(1, "enemy", IDLE_ONLY) + "]}",
         "t.json: $.types: the student type (id 2) is missing"},
    };
    for (const Case& c : cases) {
        // Starts with two entries, so that the check for an empty list proves that a failed parse
        // clears what the caller passed in.
        std::vector<EntityConfigSO> types(2);
        std::string error;
        EXPECT_FALSE(ParseEntityConfigs(c.text, "t.json", CLIPS, types, error)) << c.text;
        // rfind with position 0 can match only at the start, which makes this a prefix test: the
        // parser may add details after the expected text, as for malformed JSON.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
        EXPECT_TRUE(types.empty());
    }
}

TEST(EntityConfigTest, AMissingFileIsAnErrorNamingIt) {
    std::vector<EntityConfigSO> types;
    std::string error;
    EXPECT_FALSE(LoadEntityConfigs("/nonexistent/types.json", CLIPS, types, error));
    // No JSON has been read yet, so the path in the message is just the root, `$`.
    EXPECT_EQ(error, "/nonexistent/types.json: $: cannot read the file");
}

TEST(EntityConfigTest, TheShippedTypesLoad) {
    std::string error;
    // Stops the test on failure, since the checks below read what this load stores.
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    const auto& types = content::Assets().entityTypes;
    ASSERT_GE(types.size(), 3u);  // the player's and two crowd types
    for (const EntityConfigSO& t : types) {
        // The state of the returned entry is compared, not its clip. A type without an Attack
        // entry would return its Idle entry, whose state differs from Attack, so a silent fallback
        // fails here.
        for (EntityState s :
             {EntityState::Idle, EntityState::Walk, EntityState::Death, EntityState::Attack})
            EXPECT_EQ(t.GetAnimationForState(s).state, s) << t.name << " " << EntityStateName(s);
        // Covers the entries of states not asked for above, such as Run: the clip they name must
        // exist in the library as well.
        for (const StateAnimationData& a : t.stateAnimations)
            EXPECT_NE(content::FindClip(a.sourceClip), nullptr) << t.name << " " << a.sourceClip;
    }
}

}  // namespace
}  // namespace game

// The stored arena run's text: a whole record comes back equal, anything else is refused whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/arena/arena_run_record.h"  // Required for: ArenaRunRecord, EncodeArenaRun

namespace game {
namespace {

using Json = nlohmann::json;

// Checks that a stored run survives encoding and decoding unchanged, and that a spoiled one is
// refused with a fitting reason. This sample is the shared starting point: it goes through the
// round trip as it stands and as a boss fight, and its encoded JSON is the good text that the
// refusal cases alter one piece at a time. Changing a value here can therefore change which rule a
// refusal case trips.
ArenaRunRecord SampleRun() {
    ArenaRunRecord r;
    r.arenaSeconds = 183.41667f;
    r.tutorialStep = 2;
    r.forgeUses = 5;
    r.playerLevel = 17;
    r.playerXP = 1234.5f;
    r.xpToNextLevel = 15001;
    // Health is deliberately legal above healthMax here: 1807.25 against 598.1 must still come
    // back, so a decoder check that capped it would fail the round trip.
    r.health = 1807.25f;
    r.healthMax = 598.1f;
    r.armor = 0;
    r.damage = 15;
    r.forgeLevel = 7;
    r.forgeCharges = 2;
    r.forgeXP = 33;
    r.godRollCharges = 1;
    r.kills = 563;
    // This word and 0xffffffff are above the largest signed 32-bit value, so the round trip fails
    // if the words pass through a signed int.
    r.rng[0] = 0xdeadbeefu;
    r.rng[1] = 1;
    r.rng[2] = 0xffffffffu;
    r.rng[3] = 42;
    // The slots 0 and 4 differ because two items in one slot are refused. Values such as 0.1f and
    // 0.06f have no exact binary form, so the text must carry enough digits to give back the same
    // float.
    r.items = {{0, "sword", 5, 140, 0, 0, {{0, 14.0f, false}, {8, 6.5f, true}}},
               {4, "armor", 6, 0, 320, 45, {{12, 0.1f, true}, {6, 0.06f, false}}}};
    return r;
}

TEST(ArenaRunRecordTest, AWholeRecordComesBackEqualToTheLastBit) {
    ArenaRunRecord boss = SampleRun();
    boss.arenaSeconds = 300;
    boss.bossAlive = true;
    boss.bossHealth = 4321.125f;
    ArenaRunRecord dummy;
    // Step 1 is accepted only with the training dummy present, and the dummy uses the boss fields
    // for that. Health and one random word are set because zero health and four zero words are
    // refused.
    dummy.tutorialStep = 1;
    dummy.forgeUses = 5;
    dummy.bossAlive = true;
    dummy.bossHealth = 650;
    dummy.health = dummy.healthMax = 100;
    dummy.rng[3] = 7;
    for (const ArenaRunRecord& r : {SampleRun(), boss, dummy}) {
        std::string why;
        const std::optional<ArenaRunRecord> back = DecodeArenaRun(EncodeArenaRun(r), why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, r);
    }
}

TEST(ArenaRunRecordTest, ADamagedOrForeignRecordIsRefusedWithItsReason) {
    // Parsed from real encoder output, so each altered copy differs from a valid record only in
    // the piece a case names.
    const Json good = Json::parse(EncodeArenaRun(SampleRun()));
    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // a piece of the reason given
    };
    const auto with = [&good](const char* key, Json value) {
        // Works on a copy, so one case's damage does not carry over into the next.
        Json j = good;
        j[key] = std::move(value);
        return j.dump();
    };
    const auto without = [&good](const char* key) {
        Json j = good;
        j.erase(key);
        return j.dump();
    };
    const auto itemWith = [&good](const char* key, Json value) {
        Json j = good;
        // Only the first item, in slot 0, is altered. Setting its slot to 4 makes it collide with
        // the second item.
        j["items"][0][key] = std::move(value);
        return j.dump();
    };
    const std::string full = good.dump();
    // Some cases break a rule between fields: step 0 fails because the sample's clock already
    // stands at 183 seconds. The oversized numbers 1 << 40 and 1 << 33 have all their low 32 bits
    // clear, so a decoder that narrowed before checking would see 0 instead of a value out of
    // range.
    const Case cases[] = {
        {"empty text", "", "not valid JSON"},
        {"cut in half", full.substr(0, full.size() / 2), "not valid JSON"},
        {"a list", "[1, 2]", "not an object"},
        {"an older version", with("version", 0), "version 0"},
        {"a newer version", with("version", 2), "version 2"},
        {"no version", without("version"), "\"version\" is missing"},
        {"no clock", without("clock"), "\"clock\" is missing"},
        {"clock as text", with("clock", "3:00"), "\"clock\" is not a number"},
        {"negative clock", with("clock", -1), "\"clock\" is out of range"},
        {"level 0", with("level", 0), "\"level\" is out of range"},
        {"level beyond 32 bits", with("level", 1ull << 40), "\"level\" is out of range"},
        {"fractional charges", with("forgeCharges", 2.5), "\"forgeCharges\" is not an integer"},
        {"a dead hero", with("health", 0), "health"},
        {"health below zero", with("health", -5), "\"health\" is out of range"},
        {"step beyond the tutorial", with("tutorialStep", 3), "\"tutorialStep\""},
        {"a dummy step without the dummy", with("tutorialStep", 1), "training dummy"},
        {"a boss without health", with("bossAlive", true), "boss's health"},
        {"the clock before the tutorial ends", with("tutorialStep", 0), "clock runs"},
        {"a zero random state", with("rng", {0, 0, 0, 0}), "all zero"},
        {"three random words", with("rng", {1, 2, 3}), "four numbers"},
        {"a random word beyond 32 bits", with("rng", {1, 2, 3, 1ull << 33}), "32-bit"},
        {"seven items", with("items", Json::array({1, 2, 3, 4, 5, 6, 7})), "\"items\""},
        {"two items in a slot", itemWith("slot", 4), "two items in one slot"},
        {"an item in no slot", itemWith("slot", 6), "\"slot\" is out of range"},
        {"a rank past S", itemWith("rank", 7), "\"rank\" is out of range"},
        {"an item without an id", itemWith("id", ""), "\"id\""},
        {"an unknown stat kind",
         itemWith("affixes", {{{"stat", 16}, {"value", 1}, {"percent", false}}}),
         "\"stat\" is out of range"},
        {"a stat line without its value", itemWith("affixes", {{{"stat", 1}, {"percent", false}}}),
         "\"value\" is missing"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(DecodeArenaRun(c.text, why)) << c.what;
        // Checking the reason as well shows that the intended rule refused the text, and not an
        // earlier one that happened to fail too.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(ArenaRunRecordTest, AValueThatCannotBeWrittenAsJsonIsRefusedOnTheWayBack) {
    ArenaRunRecord r = SampleRun();
    r.playerXP = std::numeric_limits<float>::quiet_NaN();  // written as null
    std::string why;
    // The encoder does not report the NaN; it is the decoder that finds null where "xp" needs a
    // number and names that key.
    EXPECT_FALSE(DecodeArenaRun(EncodeArenaRun(r), why));
    EXPECT_NE(why.find("\"xp\""), std::string::npos) << why;
}

}  // namespace
}  // namespace game

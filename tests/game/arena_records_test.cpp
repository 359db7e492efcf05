// The arena's records: their text, merging a run into them, and keeping them in the store,
// where an unreadable value means no record and one warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/prefs.h"     // Required for: Prefs
#include "game/arena/arena_records.h"  // Required for: ArenaRecords, ArenaRecordsStore
#include "game/localization/loc.h"     // Required for: Loc, Lang
#include "game_fixture.h"              // Required for: GameTest

namespace game {
namespace {

using eng::LogLevel;

// Exercises arena records in three stages: text round trip, merge, and store. The pure functions
// come first: encoding and decoding a record, then merging a run into the kept figures with a flag
// for each one beaten. The later tests go through the store, where Submit merges a run and Load
// reads the result back. The store, the prefs and the language are shared static state, so the
// fixture resets them before each test.
class ArenaRecordsTest : public GameTest {
protected:
    // Memory prefs are chosen before DeleteAll, so the wipe falls on them and not on the player's
    // saved prefs. English is set because the first expected records line is English.
    void SetUp() override {
        GameTest::SetUp();
        eng::Prefs::UseMemory();
        eng::Prefs::DeleteAll();
        ArenaRecordsStore::ResetForTests();
        Loc::ResetForTests();
        Loc::SetLanguage(Lang::EN);
    }
};

TEST_F(ArenaRecordsTest, ARecordComesBackEqualFromItsText) {
    const ArenaRecords r{754, 1203, 41};
    std::string why;
    const auto back = DecodeArenaRecords(EncodeArenaRecords(r), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);
}

TEST_F(ArenaRecordsTest, ATextThatIsNotAWholeRecordOfThisVersionIsRefused) {
    // The order is version, seconds, kills, level, split by single spaces. From the fourth entry
    // on, each text is "1 10 1 2" with one thing spoiled; 86401 is one second more than a day, and
    // 99999999999 does not fit in 32 bits.
    const char* bad[] = {
        "",
        "not numbers",
        "{\"version\":1,\"seconds\":10,\"kills\":1,\"level\":2}",
        "1 10 1",       // no level
        "2 10 1 2",     // a later game's
        "1 -1 1 2",     // time before the run
        "1 86401 1 2",  // beyond a day
        "1 10 -5 2",
        "1 10 1.5 2",
        "1 10 1 99999999999",
        "1 10 1 2 ",  // something after it
        "1  10 1 2",  // two spaces
        "1 10 1 2\n7",
    };
    for (const char* text : bad) {
        std::string why;
        EXPECT_FALSE(DecodeArenaRecords(text, why)) << text;
        // A refusal must also fill in its reason.
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST_F(ArenaRecordsTest, EachFigureIsBeatenOnItsOwnAndATieIsNoRecord) {
    struct Case {
        ArenaRecords run;
        bool seconds, kills, level;
    };
    const ArenaRecords kept{300, 100, 10};
    const Case cases[] = {
        {{300, 100, 10}, false, false, false},  // equal everywhere
        {{301, 50, 3}, true, false, false},    {{10, 101, 3}, false, true, false},
        {{10, 5, 11}, false, false, true},     {{900, 500, 40}, true, true, true},
    };
    for (const Case& c : cases) {
        RecordsBeaten beaten;
        const ArenaRecords merged = MergeRecords(kept, c.run, beaten);
        EXPECT_EQ(beaten.seconds, c.seconds);
        EXPECT_EQ(beaten.kills, c.kills);
        EXPECT_EQ(beaten.level, c.level);
        // Each maximum is taken separately, so the result can mix runs: 300, 100, 10 merged with
        // 10, 101, 3 gives 300, 101, 10.
        EXPECT_EQ(merged.bestSeconds, std::max(kept.bestSeconds, c.run.bestSeconds));
        EXPECT_EQ(merged.mostKills, std::max(kept.mostKills, c.run.mostKills));
        EXPECT_EQ(merged.highestLevel, std::max(kept.highestLevel, c.run.highestLevel));
    }
}

TEST_F(ArenaRecordsTest, TheStoreKeepsTheBestOfEveryRun) {
    EXPECT_FALSE(ArenaRecordsStore::Load().Any());  // a first start: none
    EXPECT_TRUE(ArenaRecordsStore::Submit({125.7f, 40, 6}).Any());
    // 125.9 drops to 125, which only ties the 125 kept from 125.7, so nothing counts as beaten.
    EXPECT_FALSE(ArenaRecordsStore::Submit({125.9f, 40, 6}).Any());  // kept in whole seconds
    const RecordsBeaten second = ArenaRecordsStore::Submit({90, 55, 6});
    EXPECT_FALSE(second.seconds);
    EXPECT_TRUE(second.kills);
    EXPECT_FALSE(second.level);
    EXPECT_EQ(ArenaRecordsStore::Load(), (ArenaRecords{125, 55, 6}));
    // 125 seconds is 2 minutes and 5 seconds, hence 02:05.
    EXPECT_EQ(FormatRecordsLine(ArenaRecordsStore::Load()),
              "Best: 02:05 \u00b7 55 kills \u00b7 level 6");
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(FormatRecordsLine(ArenaRecordsStore::Load()),
              "Рекорды: 02:05 \u00b7 убийств 55 \u00b7 уровень 6");
    EXPECT_EQ(FormatRecordsLine({}), "");
}

TEST_F(ArenaRecordsTest, AnUnreadableRecordIsNoneWithOneWarningAndTheNextRunReplacesIt) {
    eng::test::LogCapture log;
    eng::Prefs::SetString(ArenaRecordsStore::PREFS_KEY, "1 x 3 4");
    EXPECT_FALSE(ArenaRecordsStore::Load().Any());
    EXPECT_FALSE(ArenaRecordsStore::Load().Any());
    // Two loads met the same bad text, yet the warning is logged once.
    EXPECT_EQ(log.Count(LogLevel::Warning, "ArenaRecords"), 1);
    const RecordsBeaten beaten = ArenaRecordsStore::Submit({60, 3, 2});
    EXPECT_TRUE(beaten.seconds && beaten.kills && beaten.level);
    EXPECT_EQ(ArenaRecordsStore::Load(), (ArenaRecords{60, 3, 2}));
    // Submit treats the bad text as no record and writes a readable one over it, so the last Load
    // adds no warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "ArenaRecords"), 1);
}

}  // namespace
}  // namespace game

// Floating damage numbers: glyphs, records, merging, ageing and the instanced draw.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/string_id.h"            // Required for: PropertyToID
#include "engine/core/time.h"                 // Required for: Time
#include "engine/render/draw_list.h"          // Required for: DrawCommand, DrawList
#include "engine/render/mesh.h"               // Required for: Mesh, Material
#include "engine/scene/game_object.h"         // Required for: CreateGameObject
#include "game/hud/damage_numbers_manager.h"  // Required for: DamageNumbersManager, DamageNumber
#include "game_fixture.h"                     // Required for: GameTest

namespace game {

// Checks the floating damage numbers from the spawned value down to the instanced draw. Each test
// feeds hits through SpawnNumber, lets RunFrames or SetAge move their ages, then reads the result
// back from the records, the shader arrays or the recorded draw command. A number is stored as one
// record per character and takes the lowest free records, so many expectations rely on fixed
// indices that follow from the order of spawns. Slot, value, kind, position and age are repeated
// in each character's record, and merging, expiry and clearing act on whole numbers.
class DamageNumbersTestAccess {
public:
    // The formatter returns how many glyphs it wrote, and only that many are copied out. The
    // longest text tested is "EXP 2,147,483,647": 4 prefix glyphs, 10 digits and 3 commas make 17,
    // well inside the 32 bytes.
    static std::vector<uint8_t> Glyphs(int32_t value, int32_t type) {
        uint8_t dest[32];
        const int32_t n = DamageNumbersManager::FormatValueToGlyphs(value, type, dest);
        return std::vector<uint8_t>(dest, dest + n);
    }
    // Changes one record only. A number of several characters needs a call for each of them, or
    // its characters would differ in age.
    static void SetAge(DamageNumbersManager& dn, int k, float age) {
        dn._dmgLogicPool[k].age = age;
    }
    static void Clear(DamageNumbersManager& dn, int32_t slot) { dn.ClearNumbersForMonster(slot); }
};

namespace {

using eng::Vec3;
using eng::Vec4;
using Access = DamageNumbersTestAccess;
using Record = DamageNumbersManager::DamageNumber;

// Digits are their own glyph codes 0 to 9, so expected texts mix plain digits with these names:
// {1, C, 0, 0, 0} reads "1,000".
constexpr uint8_t C = DamageNumbersManager::GLYPH_COMMA;
constexpr uint8_t M = DamageNumbersManager::GLYPH_MINUS;
constexpr uint8_t E = DamageNumbersManager::GLYPH_E;
constexpr uint8_t X = DamageNumbersManager::GLYPH_X;
constexpr uint8_t P = DamageNumbersManager::GLYPH_P;
constexpr uint8_t S = DamageNumbersManager::GLYPH_SPACE;
constexpr int POOL = DamageNumbersManager::MAX_DAMAGE_NUMBERS;

class DamageNumbersTest : public GameTest {
protected:
    // Some tests call this again after ResetEngine to get an empty pool for each case. It replaces
    // dn, so a manager pointer or record reference from before must not be used afterwards. The
    // draw list is shared static state and is emptied here too.
    void SetUp() override {
        GameTest::SetUp();
        dn = eng::CreateGameObject("DamageNumbers")->AddComponent<DamageNumbersManager>();
        dn->quadMesh = &quad;
        dn->damageMat = &material;
        eng::DrawList::Clear();
    }

    // The glyphs of the active records, in record order.
    std::vector<uint8_t> Shown() const {
        std::vector<uint8_t> g;
        for (int k = 0; k < POOL; ++k)
            if (dn->record(k).active) g.push_back(dn->record(k).glyph);
        return g;
    }
    int ActiveCount() const {
        int n = 0;
        for (int k = 0; k < POOL; ++k) n += dn->record(k).active ? 1 : 0;
        return n;
    }
    // The draw the manager records now; nullptr when it records none.
    const eng::DrawCommand* Render() {
        eng::DrawList::Clear();
        dn->RenderDamageNumbers();
        // Two or more draws give nullptr as well, so a non-null result also proves there was
        // exactly one. The pointer leads into the list that the next Render clears, so finish
        // reading a draw before rendering again.
        return eng::DrawList::count() == 1 ? &eng::DrawList::at(0) : nullptr;
    }

    DamageNumbersManager* dn = nullptr;
    // The manager gets bare pointers to these two members, and the draw test compares addresses to
    // see that the same objects reach the command.
    eng::Mesh quad{"quad", {}, {}, {}, {}, {}, {}};
    eng::Material material{"damage", "damage_numbers"};
};

TEST_F(DamageNumbersTest, ValuesBecomeDigitsWithSeparatorsAfterTheirKindsPrefix) {
    struct Case {
        int32_t value;
        int32_t type;
        std::vector<uint8_t> glyphs;
    };
    // Kind 2 puts a minus in front and kind 5 puts "EXP " there, while the value's own sign is
    // dropped: -42 shows as "42" for kind 0 and "-42" for kind 2. Commas count from the right, so
    // 1000 gets one and 999 none.
    const Case cases[] = {
        {0, 0, {0}},
        {0, 5, {E, X, P, S, 0}},
        {7, 0, {7}},
        {100, 1, {1, 0, 0}},
        {999, 0, {9, 9, 9}},
        {1000, 0, {1, C, 0, 0, 0}},
        {1234, 1, {1, C, 2, 3, 4}},
        {1000000, 0, {1, C, 0, 0, 0, C, 0, 0, 0}},
        {1234567, 2, {M, 1, C, 2, 3, 4, C, 5, 6, 7}},
        {250, 5, {E, X, P, S, 2, 5, 0}},
        {5, 3, {5}},  // other kinds are bare digits
        {-42, 0, {4, 2}},
        {-42, 2, {M, 4, 2}},
        {INT32_MAX, 0, {2, C, 1, 4, 7, C, 4, 8, 3, C, 6, 4, 7}},
        {INT32_MAX, 5, {E, X, P, S, 2, C, 1, 4, 7, C, 4, 8, 3, C, 6, 4, 7}},
        {INT32_MIN + 1, 0, {2, C, 1, 4, 7, C, 4, 8, 3, C, 6, 4, 7}},
        {INT32_MIN, 2, {M}},  // no absolute value: the prefix alone
        {INT32_MIN, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Access::Glyphs(c.value, c.type), c.glyphs) << c.value << " kind " << c.type;
}

TEST_F(DamageNumbersTest, ANumberTakesTheLowestRecordsWithCentredCharacterIndices) {
    struct Case {
        int32_t value;
        int32_t type;
        std::vector<float> indices;  // (n - 1 - i) - n / 2: centred on the number's middle
    };
    // Worked for "-123", which has n = 4: i = 0 gives 3 - 2 = 1, then 0, -1 and -2. An odd length
    // gives halves: "123" starts at 2 - 1.5 = 0.5. Prefix glyphs and commas count as characters.
    const Case cases[] = {
        {7, 0, {-0.5f}},
        {42, 0, {0, -1}},
        {123, 0, {0.5f, -0.5f, -1.5f}},
        {123, 2, {1, 0, -1, -2}},
        {1000, 0, {1.5f, 0.5f, -0.5f, -1.5f, -2.5f}},
        {250, 5, {2.5f, 1.5f, 0.5f, -0.5f, -1.5f, -2.5f, -3.5f}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty pool, because the checks below expect the number to start at
        // record 0.
        eng::test::ResetEngine();
        SetUp();
        dn->SpawnNumber(4, Vec3(1, 2, 3), c.value, c.type);
        const std::vector<uint8_t> glyphs = Access::Glyphs(c.value, c.type);
        ASSERT_EQ(ActiveCount(), static_cast<int>(c.indices.size())) << c.value;
        for (size_t k = 0; k < c.indices.size(); ++k) {
            const Record& r = dn->record(static_cast<int>(k));
            EXPECT_EQ(r.glyph, glyphs[k]);
            EXPECT_EQ(dn->charIndex(static_cast<int>(k)), c.indices[k]) << c.value << " #" << k;
            EXPECT_EQ(r.monsterIdx, 4);
            EXPECT_EQ(r.rawValue, c.value);
            EXPECT_EQ(r.type, c.type);
            EXPECT_EQ(r.age, 0.0f);
        }
    }
}

TEST_F(DamageNumbersTest, ANewNumberSitsAQuarterMetreLowerWithATenthOfAMetreOfJitter) {
    const Vec3 at(4, 2, -1);
    bool anyJitter = false;
    for (int32_t slot = 1; slot <= 20; ++slot) {
        dn->SpawnNumber(slot, at, 12, 0);
        // Every value here is "12", two characters, so slot 1 owns records 0 and 1, slot 2 owns 2
        // and 3, and so on.
        const int k = 2 * (slot - 1);
        const Vec3 p = dn->record(k).pos;
        // Twenty numbers share one place, yet each pos stays within the jitter of it. Any offset
        // that keeps numbers apart on screen therefore has to be held outside pos.
        EXPECT_LE(glm::length(p - (at - Vec3(0, 0.25f, 0))), 0.1f);
        EXPECT_EQ(dn->record(k + 1).pos, p);  // the characters share it
        anyJitter = anyJitter || p != dn->record(0).pos;
    }
    EXPECT_TRUE(anyJitter);
}

TEST_F(DamageNumbersTest, AHitOnAYoungNumberOfTheSameSlotMergesIntoIt) {
    dn->SpawnNumber(3, Vec3(0, 1, 0), 40, 0);
    const Vec3 firstPlace = dn->record(0).pos;
    RunFrames(12);  // 0.2 s: age 0.3
    const float firstAge = dn->record(0).age;
    ASSERT_NEAR(firstAge, 0.3f, 1e-4f);

    // The far position is ignored, since a merged total stays where the first number was. The
    // total 40 + 60 needs three characters where the old one had two, so the records are written
    // anew but carry on the old age instead of restarting at 0.
    dn->SpawnNumber(3, Vec3(9, 9, 9), 60, 1);
    EXPECT_EQ(Shown(), (std::vector<uint8_t>{1, 0, 0}));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(dn->record(k).pos, firstPlace);
        EXPECT_EQ(dn->record(k).age, firstAge);
        EXPECT_EQ(dn->record(k).rawValue, 100);
        EXPECT_EQ(dn->record(k).type, 1);  // the new hit's kind
    }
}

TEST_F(DamageNumbersTest, MergingNeedsAnAgeBelowPointFourFive) {
    struct Case {
        float age;
        bool merges;
    };
    // The limit itself is excluded: 0.4499 still merges and 0.45 does not. At 1.5 age units per
    // second that is a window of 0.3 s after the first hit.
    for (const Case c :
         {Case{0.0f, true}, Case{0.4499f, true}, Case{0.45f, false}, Case{0.9f, false}}) {
        eng::test::ResetEngine();
        SetUp();
        dn->SpawnNumber(3, Vec3(0.0f), 40, 0);
        Access::SetAge(*dn, 0, c.age);
        Access::SetAge(*dn, 1, c.age);
        dn->SpawnNumber(3, Vec3(0.0f), 60, 0);
        if (c.merges)
            EXPECT_EQ(Shown(), (std::vector<uint8_t>{1, 0, 0})) << c.age;
        else
            EXPECT_EQ(Shown(), (std::vector<uint8_t>{4, 0, 6, 0})) << c.age;
    }
}

TEST_F(DamageNumbersTest, MergingMatchesTheSlotOnlyAndNeverAbsorbsIntoExperience) {
    // Damage taken by the player merges into a young experience number of slot 0 ...
    dn->SpawnNumber(0, Vec3(0.0f), 250, 5);
    // The total 250 + 10 takes the new hit's kind, so "EXP 250" turns into "-260".
    dn->SpawnNumber(0, Vec3(0.0f), 10, 2);
    EXPECT_EQ(Shown(), (std::vector<uint8_t>{M, 2, 6, 0}));
    EXPECT_EQ(dn->record(0).type, 2);

    // ... but an experience number never absorbs anything, and other slots stay apart.
    dn->SpawnNumber(0, Vec3(0.0f), 5, 5);
    // The number from slot 0 is just as young, but a different slot gets its own record.
    dn->SpawnNumber(7, Vec3(0.0f), 8, 0);
    EXPECT_EQ(Shown(), (std::vector<uint8_t>{M, 2, 6, 0, E, X, P, S, 5, 8}));
}

TEST_F(DamageNumbersTest, AMergeClearsEveryNumberOfThatSlot) {
    dn->SpawnNumber(3, Vec3(0.0f), 11, 0);  // records 0, 1: old
    Access::SetAge(*dn, 0, 0.7f);
    Access::SetAge(*dn, 1, 0.7f);
    dn->SpawnNumber(3, Vec3(0.0f), 22, 0);  // records 2, 3: young
    dn->SpawnNumber(5, Vec3(0.0f), 9, 0);   // record 4: another slot
    // Only the young 22 is added to: 22 + 3 = 25. The old 11 is cleared without being counted,
    // which frees records 0 to 3, and "25" takes 0 and 1. Slot 5 keeps record 4.
    dn->SpawnNumber(3, Vec3(0.0f), 3, 0);   // joins the young one
    EXPECT_EQ(Shown(), (std::vector<uint8_t>{2, 5, 9}));
    EXPECT_EQ(dn->record(0).rawValue, 25);
    EXPECT_EQ(dn->record(4).monsterIdx, 5);
    EXPECT_EQ(dn->posAgeArray()[2].w, 2.0f);  // cleared records are hidden at once
    EXPECT_EQ(dn->posAgeArray()[3].w, 2.0f);
}

TEST_F(DamageNumbersTest, WithoutStackingEveryHitIsItsOwnNumber) {
    dn->stackDamage = false;
    dn->SpawnNumber(3, Vec3(0.0f), 40, 0);
    dn->SpawnNumber(3, Vec3(0.0f), 60, 0);
    EXPECT_EQ(Shown(), (std::vector<uint8_t>{4, 0, 6, 0}));
}

TEST_F(DamageNumbersTest, AMergedTotalStopsAtTheLargestInt) {
    // The plain sum would be 95 above INT32_MAX, so the addition must be capped rather than
    // allowed to overflow.
    dn->SpawnNumber(3, Vec3(0.0f), INT32_MAX - 5, 0);
    dn->SpawnNumber(3, Vec3(0.0f), 100, 0);
    EXPECT_EQ(dn->record(0).rawValue, INT32_MAX);
    EXPECT_EQ(Shown(), Access::Glyphs(INT32_MAX, 0));
}

TEST_F(DamageNumbersTest, AFullPoolDropsTheCharactersThatDoNotFit) {
    // 42 slots of three characters fill 126 records, leaving two free.
    for (int32_t slot = 2; slot < 44; ++slot) dn->SpawnNumber(slot, Vec3(0.0f), 123, 0);
    ASSERT_EQ(ActiveCount(), 126);
    dn->SpawnNumber(50, Vec3(0.0f), 12345, 0);  // "12,345": two of six characters fit
    EXPECT_EQ(ActiveCount(), POOL);
    EXPECT_EQ(dn->record(126).glyph, 1);
    EXPECT_EQ(dn->record(127).glyph, 2);
    EXPECT_EQ(dn->charIndex(126), 2.0f);  // of six characters: 2, 1, 0, -1, -2, -3
    EXPECT_EQ(dn->charIndex(127), 1.0f);
    dn->SpawnNumber(60, Vec3(0.0f), 7, 0);  // nothing left
    EXPECT_EQ(ActiveCount(), POOL);
    EXPECT_EQ(dn->record(0).monsterIdx, 2);

    // 45 frames are 0.75 s, or 1.125 age units, which is beyond the lifetime of every number here.
    RunFrames(45);  // all expire; the pool takes numbers again
    EXPECT_EQ(ActiveCount(), 0);
    dn->SpawnNumber(60, Vec3(0.0f), 7, 0);
    EXPECT_TRUE(dn->record(0).active);
}

TEST_F(DamageNumbersTest, NumbersAgeOneAndAHalfPerSecondOfScaledTime) {
    dn->SpawnNumber(3, Vec3(0.0f), 5, 0);
    RunFrames(20);  // 1/3 s
    EXPECT_NEAR(dn->record(0).age, 0.5f, 1e-4f);
    // 38 frames in total give an age of 0.95, still alive; the four after that bring it to 1.05,
    // by which time it has expired.
    RunFrames(18);
    EXPECT_TRUE(dn->record(0).active);
    RunFrames(4);  // past 2/3 s
    EXPECT_FALSE(dn->record(0).active);

    dn->SpawnNumber(3, Vec3(0.0f), 5, 0);
    eng::Time::SetTimeScale(0.5f);
    // The same 42 frames that ended the first number bring this one only to 0.525, because the
    // time scale halves each step.
    RunFrames(42);
    EXPECT_TRUE(dn->record(0).active);
    EXPECT_NEAR(dn->record(0).age, 42 * 0.5f * 1.5f / 60.0f, 1e-4f);
    // The scale is static state, so it is put back to normal before the test ends.
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(DamageNumbersTest, NothingShownNothingDrawn) {
    EXPECT_EQ(Render(), nullptr);
    dn->SpawnNumber(3, Vec3(0.0f), 5, 0);
    // Covers the pool that has been used and emptied again, besides the one never used above.
    RunFrames(45);
    EXPECT_EQ(Render(), nullptr);
}

TEST_F(DamageNumbersTest, TheDrawCarriesEveryRecordUpToTheHighestActiveOne) {
    dn->SpawnNumber(3, Vec3(1, 2, 3), 45, 1);
    dn->SpawnNumber(0, Vec3(4, 5, 6), 678, 2);
    const eng::DrawCommand* draw = Render();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->mesh, &quad);
    EXPECT_EQ(draw->material, &material);
    // Two characters of "45" and four of "-678".
    EXPECT_EQ(draw->instanceCount, 6);
    EXPECT_EQ(draw->boundsCenter, Vec3(0.0f));
    EXPECT_EQ(draw->boundsSize, Vec3(1000.0f));
    ASSERT_NE(draw->props, nullptr);

    int posCount = 0, dataCount = 0;
    const Vec4* posAge =
        draw->props->GetVectorArray(eng::PropertyToID("_DmgPosAgeArray"), &posCount);
    const Vec4* data = draw->props->GetVectorArray(eng::PropertyToID("_DmgDataArray"), &dataCount);
    ASSERT_NE(posAge, nullptr);
    ASSERT_NE(data, nullptr);
    // Both arrays are passed at full pool size even though only six instances are drawn.
    EXPECT_EQ(posCount, POOL);
    EXPECT_EQ(dataCount, POOL);
    // Each entry holds glyph, kind, character index and lift. The lift is 0 because the two
    // numbers stand well apart.
    const Vec4 expectedData[] = {{4, 1, 0, 0}, {5, 1, -1, 0}, {M, 2, 1, 0},
                                 {6, 2, 0, 0}, {7, 2, -1, 0}, {8, 2, -2, 0}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(posAge[k], Vec4(dn->record(k).pos, dn->record(k).age)) << k;
        EXPECT_EQ(data[k], expectedData[k]) << k;
    }
    // Unused records carry 2 in w, an age past the end of life, which marks them as hidden.
    EXPECT_EQ(posAge[6].w, 2.0f);
    EXPECT_EQ(posAge[POOL - 1].w, 2.0f);
}

TEST_F(DamageNumbersTest, TheDrawShrinksOnlyWhenTheHighRecordsExpire) {
    dn->SpawnNumber(3, Vec3(0.0f), 123, 0);  // records 0..2
    RunFrames(20);
    dn->SpawnNumber(4, Vec3(0.0f), 456, 0);  // records 3..5
    // The first number has aged 42 frames to 1.05 and is gone; the second has aged 22 frames to
    // 0.55 and lives on.
    RunFrames(22);                           // the first number has expired
    ASSERT_FALSE(dn->record(0).active);
    ASSERT_TRUE(dn->record(3).active);
    const eng::DrawCommand* draw = Render();
    ASSERT_NE(draw, nullptr);
    // Records 0 to 2 are free but lie below the live ones, so they are still drawn as instances
    // and must be hidden through w.
    EXPECT_EQ(draw->instanceCount, 6);
    const Vec4* posAge = draw->props->GetVectorArray(eng::PropertyToID("_DmgPosAgeArray"));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(posAge[k].w, 2.0f) << k;

    dn->SpawnNumber(5, Vec3(0.0f), 9, 0);  // reuses record 0
    EXPECT_EQ(dn->record(0).monsterIdx, 5);
    // "456" reaches 44 frames, age 1.1, and expires. The "9" in record 0 is at 0.55, so the
    // highest active record drops from 5 to 0.
    RunFrames(22);  // the second number expires; the young one keeps the draw at one record
    draw = Render();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->instanceCount, 1);
}

TEST_F(DamageNumbersTest, ClearingASlotHidesItsRecordsOnly) {
    dn->SpawnNumber(3, Vec3(0.0f), 12, 0);
    dn->SpawnNumber(4, Vec3(0.0f), 34, 0);
    Access::Clear(*dn, 3);
    EXPECT_EQ(Shown(), (std::vector<uint8_t>{3, 4}));
    EXPECT_EQ(dn->posAgeArray()[0].w, 2.0f);
    EXPECT_EQ(dn->posAgeArray()[1].w, 2.0f);
}

TEST_F(DamageNumbersTest, WithoutAMeshOrMaterialNothingIsDrawnAndTheErrorIsLoggedOnce) {
    eng::test::LogCapture log;
    dn->quadMesh = nullptr;
    // A live number is needed here: with an empty pool nothing would be drawn anyway. Rendering
    // twice shows that the error is not repeated on each call.
    dn->SpawnNumber(3, Vec3(0.0f), 12, 0);
    EXPECT_EQ(Render(), nullptr);
    EXPECT_EQ(Render(), nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "DamageNumbersManager"), 1);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// One number as it is drawn: its anchor, the height of its middle and its half extents.
struct DrawnNumber {
    eng::Vec3 anchor;
    float middle = 0, halfWidth = 0, halfHeight = 0;
};

// Every active number as the shader draws it at its biggest (the pop at spawn), so a pair
// apart here is apart on screen.
std::vector<DrawnNumber> DrawnNumbers(const DamageNumbersManager& dn) {
    std::vector<DrawnNumber> out;
    std::vector<int32_t> serials;
    for (int k = 0; k < POOL; ++k) {
        const Record& r = dn.record(k);
        if (!r.active) continue;
        const float size =
            DamageNumbersManager::GlyphSize(r.type) * DamageNumbersManager::POP_SCALE;
        // Characters of one number share a serial, so the first record seen opens the entry and
        // later ones find it again. Slot alone would not do, since one slot can have several
        // numbers at once.
        size_t i = 0;
        while (i < serials.size() && serials[i] != r.serial) ++i;
        if (i == serials.size()) {
            serials.push_back(r.serial);
            out.push_back({r.pos, r.pos.y + r.age * DamageNumbersManager::RISE_PER_AGE + r.lift, 0,
                           size * 0.5f});
        }
        // Runs for every character, including the first, whose entry starts at width 0. Half an
        // advance per character adds up to half the width of the whole text.
        out[i].halfWidth += DamageNumbersManager::GLYPH_ADVANCE * size * 0.5f;
    }
    return out;
}

TEST_F(DamageNumbersTest, ABurstOfFiftyHitsInOnePlaceNeverDrawsTwoNumbersOverEachOther) {
    const Vec3 place(3.0f, 1.5f, -2.0f);
    int hits = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // Five hits a frame for ten frames on ten enemies standing together, some critical,
        // and the hero struck there too.
        for (int h = 0; h < 5 && hits < 50; ++h, ++hits) {
            // Hits 9, 19, 29, 39 and 49 go to slot 0 with kind 2. The others are spread over slots
            // 2 to 10, with kind 1 whenever the hit count divides by 4. Slots repeat within a few
            // frames, so merged totals that grow wider are tested as well.
            const int32_t slot = hits % 10 == 9 ? 0 : 2 + hits % 9;
            const int32_t type = slot == 0 ? 2 : hits % 4 == 0 ? 1 : 0;
            dn->SpawnNumber(slot, place + Vec3(0.05f * (hits % 3), 0, 0), 100 + 997 * hits, type);
        }
        // Measured after this frame's spawns and before time moves on, so new numbers are checked
        // at age 0. The loop goes on long after the last hit to cover numbers that are rising and
        // expiring.
        const std::vector<DrawnNumber> shown = DrawnNumbers(*dn);
        for (size_t a = 0; a < shown.size(); ++a) {
            for (size_t b = a + 1; b < shown.size(); ++b) {
                const Vec3 d = shown[a].anchor - shown[b].anchor;
                const bool sideBySide =
                    std::sqrt(d.x * d.x + d.z * d.z) >= shown[a].halfWidth + shown[b].halfWidth;
                // The small tolerance lets numbers stacked edge to edge pass despite float
                // rounding.
                const bool aboveEachOther = std::fabs(shown[a].middle - shown[b].middle) >=
                                            shown[a].halfHeight + shown[b].halfHeight - 1e-4f;
                EXPECT_TRUE(sideBySide || aboveEachOther)
                    << "frame " << frame << ": " << a << " and " << b;
            }
        }
        RunFrames(1);
    }
    EXPECT_EQ(hits, 50);
    EXPECT_EQ(ActiveCount(), 0);  // each still lives its 2/3 s and goes
}

TEST_F(DamageNumbersTest, ALoneNumberRisesUnliftedAndAMergedTotalKeepsItsPlace) {
    dn->SpawnNumber(4, Vec3(0.0f), 250, 1);
    ASSERT_NE(Render(), nullptr);
    EXPECT_EQ(dn->record(0).lift, 0.0f);
    EXPECT_EQ(dn->dataArray()[0].w, 0.0f);
    const Vec3 at = dn->record(0).pos;
    // Three frames give an age of 0.075, well inside the merge window.
    RunFrames(3);
    dn->SpawnNumber(4, Vec3(5.0f), 50, 1);  // merges: "300" where "250" was
    EXPECT_EQ(dn->record(0).pos, at);
    EXPECT_EQ(dn->record(0).rawValue, 300);
    EXPECT_EQ(dn->record(0).lift, 0.0f);
    // A second enemy's number in the same place climbs above it, and says so to the shader.
    dn->SpawnNumber(5, Vec3(0.0f), 75, 0);
    Render();
    float lifted = 0;
    // Finds the second number by its slot instead of assuming which records it took.
    for (int k = 0; k < POOL; ++k)
        if (dn->record(k).active && dn->record(k).monsterIdx == 5) lifted = dn->dataArray()[k].w;
    EXPECT_GT(lifted, 0.0f);
}

}  // namespace
}  // namespace game

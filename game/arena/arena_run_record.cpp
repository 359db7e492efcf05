// arena_run_record.cpp — the stored run's JSON text: writing it, and reading it back with every
// field checked.
#include "game/arena/arena_run_record.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using Json = nlohmann::json;

constexpr float MAX_CLOCK_SECONDS = 24 * 3600;  // no run lasts a day
constexpr int32_t MAX_PLAYER_LEVEL = 100000;
constexpr int32_t MAX_FORGE_USES = 1000;  // far beyond the tutorial's five
constexpr int32_t MAX_TUTORIAL_STEP = 2;  // Completed
constexpr int32_t SLOT_COUNT = 6;         // Weapon..Feet
constexpr int32_t RANK_COUNT = 7;         // F..S
constexpr int32_t STAT_KINDS = 16;        // Attack..HealthRegenPercent
constexpr size_t MAX_AFFIXES = 16;        // a rank rolls a handful
constexpr size_t MAX_ITEM_ID = 64;        // ids are short names
constexpr int32_t INT_MAX32 = std::numeric_limits<int32_t>::max();
constexpr int32_t INT_MIN32 = std::numeric_limits<int32_t>::min();

// A refusal: the first field that is missing, of the wrong type or out of its range.
struct Refused {
    std::string why;
};

// The result points into the parsed document, so it is valid only while that document lives;
// DecodeArenaRun keeps it for the whole of Read. A key holding null counts as present here and is
// refused by the caller's type check.
const Json& Field(const Json& obj, const char* key) {
    const auto it = obj.find(key);
    if (it == obj.end()) throw Refused{fmt::format("\"{}\" is missing", key)};
    return *it;
}

// Both bounds are inclusive. A number written with a fraction, even 5.0, is refused rather than
// rounded.
int32_t Int(const Json& obj, const char* key, int32_t lo, int32_t hi) {
    const Json& v = Field(obj, key);
    if (!v.is_number_integer()) throw Refused{fmt::format("\"{}\" is not an integer", key)};
    // The library keeps a non-negative literal as an unsigned 64-bit number. It is compared as
    // unsigned first because a huge one would wrap when read as signed: 18446744073709551615 would
    // become -1 and pass a range that includes -1. The cast of `hi` needs a bound of zero or more,
    // which every caller gives.
    const bool fits = !v.is_number_unsigned() || v.get<uint64_t>() <= static_cast<uint64_t>(hi);
    const int64_t n = fits ? v.get<int64_t>() : 0;
    if (!fits || n < lo || n > hi) throw Refused{fmt::format("\"{}\" is out of range", key)};
    return static_cast<int32_t>(n);
}

float Float(const Json& obj, const char* key, float lo, float hi) {
    const Json& v = Field(obj, key);
    if (!v.is_number()) throw Refused{fmt::format("\"{}\" is not a number", key)};
    // The range is checked on the double, before narrowing, so 1e300 is refused instead of
    // overflowing the float. Whole numbers are accepted too, since a clock of 12 is as good as
    // 12.0.
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        throw Refused{fmt::format("\"{}\" is out of range", key)};
    return static_cast<float>(d);
}

bool Bool(const Json& obj, const char* key) {
    const Json& v = Field(obj, key);
    if (!v.is_boolean()) throw Refused{fmt::format("\"{}\" is not true or false", key)};
    return v.get<bool>();
}

// Only the upper size is checked, so an empty list passes; a caller that needs an exact count
// tests it itself, as Read does for "rng".
const Json& Array(const Json& obj, const char* key, size_t maxSize) {
    const Json& v = Field(obj, key);
    if (!v.is_array() || v.size() > maxSize)
        throw Refused{fmt::format("\"{}\" is not a list of at most {}", key, maxSize)};
    return v;
}

const Json& Object(const Json& v, const char* what) {
    if (!v.is_object()) throw Refused{fmt::format("{} is not an object", what)};
    return v;
}

// As a bound this lets every finite float through and still refuses doubles too large for the cast
// in Float.
constexpr float ANY = std::numeric_limits<float>::max();

SavedItem ReadItem(const Json& j) {
    Object(j, "an item");
    SavedItem item;
    item.slot = Int(j, "slot", 0, SLOT_COUNT - 1);
    const Json& id = Field(j, "id");
    // The type is tested first, because reading a non-string as a string throws the library's own
    // exception and would lose this reason. Length is counted in bytes: 64 pass, 65 do not.
    if (!id.is_string() || id.get<std::string>().empty() ||
        id.get<std::string>().size() > MAX_ITEM_ID)
        throw Refused{"an item's \"id\" is not a short name"};
    item.itemId = id.get<std::string>();
    item.rank = Int(j, "rank", 0, RANK_COUNT - 1);
    item.mainAttack = Int(j, "attack", INT_MIN32, INT_MAX32);
    item.mainHealth = Int(j, "health", INT_MIN32, INT_MAX32);
    item.mainDefense = Int(j, "defense", INT_MIN32, INT_MAX32);
    for (const Json& a : Array(j, "affixes", MAX_AFFIXES)) {
        Object(a, "a stat line");
        // The braces are evaluated left to right, so with several bad fields in one line the stat
        // is reported before the value and the percent flag.
        item.affixes.push_back(
            {Int(a, "stat", 0, STAT_KINDS - 1), Float(a, "value", -ANY, ANY), Bool(a, "percent")});
    }
    return item;
}

// Fills a local record and returns it only at the end; a Refused thrown anywhere on the way
// discards it, so no half-read run gets out.
ArenaRunRecord Read(const Json& doc) {
    Object(doc, "the save");
    const int32_t version = Int(doc, "version", INT_MIN32, INT_MAX32);
    // Tested before the other fields, so a save of another version is refused for its version and
    // not for some field it lacks or means differently.
    if (version != ArenaRunRecord::VERSION)
        throw Refused{fmt::format("it was written by save version {}, this game reads {}", version,
                                  ArenaRunRecord::VERSION)};
    ArenaRunRecord r;
    r.arenaSeconds = Float(doc, "clock", 0, MAX_CLOCK_SECONDS);
    r.bossAlive = Bool(doc, "bossAlive");
    r.bossHealth = Float(doc, "bossHealth", 0, ANY);
    r.tutorialStep = Int(doc, "tutorialStep", 0, MAX_TUTORIAL_STEP);
    r.forgeUses = Int(doc, "forgeUses", 0, MAX_FORGE_USES);
    r.playerLevel = Int(doc, "level", 1, MAX_PLAYER_LEVEL);
    r.playerXP = Float(doc, "xp", 0, ANY);
    r.xpToNextLevel = Float(doc, "xpToNext", 0, ANY);
    r.health = Float(doc, "health", 0, ANY);
    r.healthMax = Float(doc, "healthMax", 0, ANY);
    r.armor = Int(doc, "armor", INT_MIN32, INT_MAX32);
    r.damage = Int(doc, "damage", INT_MIN32, INT_MAX32);
    r.forgeLevel = Int(doc, "forgeLevel", 1, INT_MAX32);
    r.forgeCharges = Int(doc, "forgeCharges", 0, INT_MAX32);
    r.forgeXP = Int(doc, "forgeXP", 0, INT_MAX32);
    r.godRollCharges = Int(doc, "godRolls", 0, INT_MAX32);
    r.kills = Int(doc, "kills", 0, INT_MAX32);

    // A dead hero, a bossless dummy step or a boss before the dummy is no run to go on with.
    if (r.health <= 0 || r.healthMax <= 0 || r.xpToNextLevel <= 0)
        throw Refused{"the hero's health or next level is zero"};
    // Alive and health must agree both ways: a living boss with 0 health and a dead one with 50
    // are both refused.
    if (r.bossAlive != (r.bossHealth > 0)) throw Refused{"the boss's health does not match it"};
    const bool dummyStep = r.tutorialStep == 1;  // the dummy stands exactly while it is the quest
    // At step 0 nothing may stand in the boss's place, at step 1 the dummy must, and at step 2
    // either is accepted.
    if (r.tutorialStep < 2 && r.bossAlive != dummyStep)
        throw Refused{"the training dummy does not match the tutorial's step"};
    if (r.tutorialStep != 2 && r.arenaSeconds > 0)
        throw Refused{"the clock runs before the tutorial is done"};

    const Json& rng = Array(doc, "rng", 4);
    // Array has already refused more than four, so this catches the shorter lists before the loop
    // indexes them.
    if (rng.size() != 4) throw Refused{"\"rng\" does not hold four numbers"};
    bool anyBit = false;
    for (size_t i = 0; i < 4; ++i) {
        // Parsing keeps a negative number as signed, so -1 fails the first test; 4294967295 passes
        // the second and 4294967296 does not.
        if (!rng[i].is_number_unsigned() || rng[i].get<uint64_t>() > 0xffffffffu)
            throw Refused{"\"rng\" holds something other than 32-bit numbers"};
        r.rng[i] = static_cast<uint32_t>(rng[i].get<uint64_t>());
        anyBit |= r.rng[i] != 0;
    }
    if (!anyBit) throw Refused{"\"rng\" is all zero"};

    // Indexing by slot stays in bounds because ReadItem has limited it to 0..SLOT_COUNT-1. Empty
    // slots have no entry, so an empty list is valid.
    bool slotTaken[SLOT_COUNT] = {};
    for (const Json& j : Array(doc, "items", SLOT_COUNT)) {
        SavedItem item = ReadItem(j);
        if (slotTaken[item.slot]) throw Refused{"two items in one slot"};
        slotTaken[item.slot] = true;
        r.items.push_back(std::move(item));
    }
    return r;
}

}  // namespace

// Writes the record as it is, without range checks; a value outside Read's limits is refused only
// on decoding. The keys must match those in Read and ReadItem, so a new field has to be added on
// both sides. A NaN or infinite float is written as null, which Float then refuses.
std::string EncodeArenaRun(const ArenaRunRecord& r) {
    // Made an array explicitly: a default Json is null, and a run without items would then be
    // written as something Array refuses. The affixes below need the same.
    Json items = Json::array();
    for (const SavedItem& item : r.items) {
        Json affixes = Json::array();
        for (const SavedAffix& a : item.affixes)
            affixes.push_back({{"stat", a.statType}, {"value", a.value}, {"percent", a.isPercent}});
        // A braced list made up only of pairs that start with a string becomes a JSON object; the
        // plain numbers under "rng" become an array.
        items.push_back({{"slot", item.slot},
                         {"id", item.itemId},
                         {"rank", item.rank},
                         {"attack", item.mainAttack},
                         {"health", item.mainHealth},
                         {"defense", item.mainDefense},
                         {"affixes", std::move(affixes)}});
    }
    const Json doc = {{"version", ArenaRunRecord::VERSION},
                      {"clock", r.arenaSeconds},
                      {"bossAlive", r.bossAlive},
                      {"bossHealth", r.bossHealth},
                      {"tutorialStep", r.tutorialStep},
                      {"forgeUses", r.forgeUses},
                      {"level", r.playerLevel},
                      {"xp", r.playerXP},
                      {"xpToNext", r.xpToNextLevel},
                      {"health", r.health},
                      {"healthMax", r.healthMax},
                      {"armor", r.armor},
                      {"damage", r.damage},
                      {"forgeLevel", r.forgeLevel},
                      {"forgeCharges", r.forgeCharges},
                      {"forgeXP", r.forgeXP},
                      {"godRolls", r.godRollCharges},
                      {"kills", r.kills},
                      {"rng", {r.rng[0], r.rng[1], r.rng[2], r.rng[3]}},
                      {"items", std::move(items)}};
    // Item ids come from our data files; anything else is written as U+FFFD, never refused.
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// `why` is written only on failure and keeps its old content on success.
std::optional<ArenaRunRecord> DecodeArenaRun(std::string_view text, std::string& why) {
    try {
        const Json doc = Json::parse(text.begin(), text.end());
        return Read(doc);
    } catch (const Refused& r) {
        // Refused does not derive from std::exception, so it needs this handler of its own.
        why = r.why;
    } catch (const Json::parse_error& e) {
        // This handler must stand before the one for std::exception, which would also catch a
        // parse error and lose the byte position.
        why = fmt::format("it is not valid JSON (at byte {})", e.byte);
    } catch (const std::exception& e) {
        // Takes the library's other exceptions, such as the one for a number too large for a
        // double (1e999).
        why = fmt::format("it could not be read ({})", e.what());
    }
    return std::nullopt;
}

}  // namespace game

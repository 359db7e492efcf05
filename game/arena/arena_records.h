// arena_records.h — the arena's best figures kept between runs: time survived, kills, level.
//
// One short versioned text in the settings store beside the stored run: the version, then the
// whole seconds, the kills and the level, one space apart. Reading a value
// that is not a whole record of this version gives one warning and no record (all zero), never
// a half-read one; the next run that ends writes a good record over it. A run's figures are
// offered when it ends, and each one that beats the kept best replaces it.
#pragma once

#include <cstdint>      // Required for: int32_t
#include <optional>     // Required for: DecodeArenaRecords's result
#include <string>       // Required for: std::string
#include <string_view>  // Required for: the text decoded

namespace game {

struct ArenaRecords {
    static constexpr int32_t VERSION = 1;  // raised whenever a field changes meaning

    float bestSeconds = 0;     // the longest arena clock reached (kept in whole seconds)
    int32_t mostKills = 0;     // the most enemies killed in one run
    int32_t highestLevel = 0;  // the highest player level reached

    bool Any() const { return bestSeconds > 0 || mostKills > 0 || highestLevel > 0; }
    bool operator==(const ArenaRecords&) const = default;
};

// Which of a run's figures beat the records it was measured against.
struct RecordsBeaten {
    bool seconds = false;
    bool kills = false;
    bool level = false;

    bool Any() const { return seconds || kills || level; }
};

std::string EncodeArenaRecords(const ArenaRecords& records);
// nullopt with `why` set when `text` is not a whole, valid record of this version.
std::optional<ArenaRecords> DecodeArenaRecords(std::string_view text, std::string& why);

// The better of each figure, and which of the run's were better than `kept`.
ArenaRecords MergeRecords(const ArenaRecords& kept, const ArenaRecords& run, RecordsBeaten& beaten);

// "Best: 04:12 · 120 kills · level 9" in the current language; empty when there is no record.
std::string FormatRecordsLine(const ArenaRecords& records);

// The records in the settings store.
class ArenaRecordsStore {
public:
    static constexpr const char* PREFS_KEY = "arena_records";

    // Before the store is chosen: the records' key holds text.
    static void DeclareStoredKeys();
    // The kept records; none (all zero) when nothing is kept, and with one warning for the
    // whole program run when what is kept cannot be read.
    static ArenaRecords Load();
    // Merges a finished run into the kept records and saves the store; returns what it beat.
    static RecordsBeaten Submit(const ArenaRecords& run);
    static void ResetForTests();  // the unreadable-record warning may be given again

private:
    static inline bool warned_ = false;
};

}  // namespace game

// arena_records.cpp — the records' text, merging a run into them and keeping them in the
// settings store.
#include "game/arena/arena_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/log.h"        // Required for: Log
#include "engine/platform/prefs.h"  // Required for: Prefs
#include "game/localization/loc.h"  // Required for: Loc

namespace game {

namespace {

constexpr int32_t MAX_SECONDS = 24 * 3600;  // no run lasts a day
constexpr int32_t MAX_FIGURE = 100000000;   // far beyond any run's kills or levels

// The next whole number of `text` from `at`, after one space unless it is the first.
bool ReadNumber(std::string_view text, size_t& at, bool first, int32_t& out) {
    if (!first) {
        if (at >= text.size() || text[at] != ' ') return false;
        ++at;
    }
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), out);
    if (error != std::errc() || end == begin) return false;
    at += static_cast<size_t>(end - begin);
    return true;
}

}  // namespace

// "version seconds kills level": four whole numbers, one space apart.
std::string EncodeArenaRecords(const ArenaRecords& r) {
    return std::to_string(ArenaRecords::VERSION) + ' ' +
           std::to_string(static_cast<int32_t>(r.bestSeconds)) + ' ' + std::to_string(r.mostKills) +
           ' ' + std::to_string(r.highestLevel);
}

std::optional<ArenaRecords> DecodeArenaRecords(std::string_view text, std::string& why) {
    int32_t figures[4] = {};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        if (!ReadNumber(text, at, i == 0, figures[i])) {
            why = "it is not four whole numbers";
            return std::nullopt;
        }
    }
    if (at != text.size()) {
        why = "something follows its four numbers";
        return std::nullopt;
    }
    if (figures[0] != ArenaRecords::VERSION) {
        why = "it is not of this game's records version";
        return std::nullopt;
    }
    const bool inRange = figures[1] >= 0 && figures[1] <= MAX_SECONDS && figures[2] >= 0 &&
                         figures[2] <= MAX_FIGURE && figures[3] >= 0 && figures[3] <= MAX_FIGURE;
    if (!inRange) {
        why = "a figure is out of range";
        return std::nullopt;
    }
    return ArenaRecords{static_cast<float>(figures[1]), figures[2], figures[3]};
}

ArenaRecords MergeRecords(const ArenaRecords& kept, const ArenaRecords& run,
                          RecordsBeaten& beaten) {
    beaten.seconds = run.bestSeconds > kept.bestSeconds;
    beaten.kills = run.mostKills > kept.mostKills;
    beaten.level = run.highestLevel > kept.highestLevel;
    return {std::max(kept.bestSeconds, run.bestSeconds), std::max(kept.mostKills, run.mostKills),
            std::max(kept.highestLevel, run.highestLevel)};
}

std::string FormatRecordsLine(const ArenaRecords& r) {
    if (!r.Any()) return {};
    const int32_t whole = static_cast<int32_t>(r.bestSeconds);
    const std::string clock = fmt::format("{:02}:{:02}", whole / 60, whole % 60);
    // The table's own text: its only fields are the three numbered ones.
    return fmt::format(fmt::runtime(Loc::Get("records_line")), clock, r.mostKills, r.highestLevel);
}

void ArenaRecordsStore::DeclareStoredKeys() {
    eng::Prefs::AcceptText(PREFS_KEY);
}

ArenaRecords ArenaRecordsStore::Load() {
    if (!eng::Prefs::HasKey(PREFS_KEY)) return {};
    std::string why;
    if (auto r = DecodeArenaRecords(eng::Prefs::GetString(PREFS_KEY), why)) return *r;
    if (!warned_) {
        warned_ = true;
        eng::Log::Warning("ArenaRecords: the kept records cannot be read ({}); none are shown",
                          why);
    }
    return {};
}

RecordsBeaten ArenaRecordsStore::Submit(const ArenaRecords& run) {
    RecordsBeaten beaten;
    ArenaRecords whole = run;  // kept in whole seconds: a fraction more is no record
    whole.bestSeconds = std::floor(run.bestSeconds);
    const ArenaRecords merged = MergeRecords(Load(), whole, beaten);
    if (!beaten.Any() && eng::Prefs::HasKey(PREFS_KEY)) return beaten;
    eng::Prefs::SetString(PREFS_KEY, EncodeArenaRecords(merged));
    if (!eng::Prefs::Save()) eng::Log::Warning("ArenaRecords: the records could not be saved");
    return beaten;
}

void ArenaRecordsStore::ResetForTests() {
    warned_ = false;
}

}  // namespace game

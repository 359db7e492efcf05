// arena_records.cpp — the records' JSON text, merging a run into them and keeping them in the
// settings store.
#include "game/arena/arena_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"        // Required for: Log
#include "engine/platform/prefs.h"  // Required for: Prefs
#include "game/localization/loc.h"  // Required for: Loc

namespace game {

namespace {

using Json = nlohmann::json;

constexpr double MAX_SECONDS = 24 * 3600;  // no run lasts a day
constexpr int64_t MAX_FIGURE = 100000000;  // far beyond any run's kills or levels

bool ReadCount(const Json& doc, const char* key, int32_t& out, std::string& why) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) {
        why = fmt::format("\"{}\" is missing or not an integer", key);
        return false;
    }
    const bool negative = !it->is_number_unsigned() && it->get<int64_t>() < 0;
    if (negative || it->get<uint64_t>() > static_cast<uint64_t>(MAX_FIGURE)) {
        why = fmt::format("\"{}\" is out of range", key);
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

}  // namespace

std::string EncodeArenaRecords(const ArenaRecords& r) {
    const Json doc = {{"version", ArenaRecords::VERSION},
                      {"seconds", r.bestSeconds},
                      {"kills", r.mostKills},
                      {"level", r.highestLevel}};
    return doc.dump();
}

std::optional<ArenaRecords> DecodeArenaRecords(std::string_view text, std::string& why) {
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "it is not a JSON object";
        return std::nullopt;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<int64_t>() != ArenaRecords::VERSION) {
        why = fmt::format("it is not of records version {}", ArenaRecords::VERSION);
        return std::nullopt;
    }
    ArenaRecords r;
    const auto seconds = doc.find("seconds");
    if (seconds == doc.end() || !seconds->is_number()) {
        why = "\"seconds\" is missing or not a number";
        return std::nullopt;
    }
    const double s = seconds->get<double>();
    if (!std::isfinite(s) || s < 0 || s > MAX_SECONDS) {
        why = "\"seconds\" is out of range";
        return std::nullopt;
    }
    r.bestSeconds = static_cast<float>(s);
    if (!ReadCount(doc, "kills", r.mostKills, why) || !ReadCount(doc, "level", r.highestLevel, why))
        return std::nullopt;
    return r;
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
    const ArenaRecords merged = MergeRecords(Load(), run, beaten);
    if (!beaten.Any() && eng::Prefs::HasKey(PREFS_KEY)) return beaten;
    eng::Prefs::SetString(PREFS_KEY, EncodeArenaRecords(merged));
    if (!eng::Prefs::Save()) eng::Log::Warning("ArenaRecords: the records could not be saved");
    return beaten;
}

void ArenaRecordsStore::ResetForTests() {
    warned_ = false;
}

}  // namespace game

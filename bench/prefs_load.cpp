// prefs_load — loading a settings store that holds 200,000 keys of the wrong type.
//
// The web build keeps the settings as one text in the page's local storage; a damaged or
// tampered one can hold any number of keys. Each iteration loads such a text (plus one good
// key) through a storage in memory, as the page does at start: the parse, the skipped keys and
// their few warning lines (kept by a counting sink here; on the page they reach the console).
// The start must stay well under 3 s; the warnings counter shows they stay a few lines.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/core/log.h"        // Required for: Log, LogLevel
#include "engine/platform/prefs.h"  // Required for: PrefsStorage, Prefs

namespace {

constexpr int BAD_KEYS = 200000;

class TextStorage : public eng::PrefsStorage {
public:
    const char* Describe() const override { return "the benchmark's storage"; }
    std::optional<std::string> Read() override { return text; }
    bool Write(const std::string& t) override {
        text = t;
        return true;
    }
    std::string text;
};

void BM_LoadManyBadKeys(benchmark::State& state) {
    TextStorage storage;
    storage.text = "{\"language\": 1";
    for (int i = 0; i < BAD_KEYS; ++i) storage.text += ",\"key" + std::to_string(i) + "\": \"x\"";
    storage.text += "}";
    int warnings = 0;
    eng::Log::SetSink([&warnings](eng::LogLevel, std::string_view) { ++warnings; });
    for (auto _ : state) {
        warnings = 0;
        eng::Prefs::UseStorage(&storage);
        benchmark::DoNotOptimize(eng::Prefs::GetInt("language"));
    }
    eng::Prefs::UseMemory();
    eng::Log::SetSink({});
    state.counters["warnings"] = warnings;
    state.counters["text_MB"] = static_cast<double>(storage.text.size()) / 1e6;
}
BENCHMARK(BM_LoadManyBadKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

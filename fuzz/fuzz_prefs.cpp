// fuzz_prefs.cpp — the settings reader on any file text: load, save, reload.
//
// The input is the settings file's text. It is loaded (a bad file loads as empty with a
// warning), one more value is set, the store is saved and read back twice: the second save
// must write exactly the text of the first, and the value set must survive. The file round
// trip runs in a folder of this process; the same text also goes through a storage in memory,
// as the web build keeps it. The stored arena run and the arena's records are read from the
// loaded store and from the raw text: any record that reads back must write and read again to
// the same record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/log.h"              // Required for: Log, LogLevel
#include "engine/platform/prefs.h"        // Required for: PrefsStorage, Prefs
#include "game/arena/arena_records.h"     // Required for: ArenaRecords, ArenaRecordsStore
#include "game/arena/arena_run.h"         // Required for: ArenaRun, PREFS_KEY
#include "game/arena/arena_run_record.h"  // Required for: ArenaRunRecord, EncodeArenaRun

namespace {

class MemoryStorage : public eng::PrefsStorage {
public:
    const char* Describe() const override { return "memory"; }
    std::optional<std::string> Read() override { return text; }
    bool Write(const std::string& t) override {
        text = t;
        return true;
    }
    std::optional<std::string> text;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string f = (std::filesystem::temp_directory_path() /
                               ("moonforge_fuzz_prefs_" + std::to_string(getpid())))
                                  .string();
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// A record that decodes re-encodes to one that decodes equal.
void CheckRunRecord(const std::string& text) {
    std::string why;
    const std::optional<game::ArenaRunRecord> r = game::DecodeArenaRun(text, why);
    if (!r) return;
    const std::optional<game::ArenaRunRecord> again =
        game::DecodeArenaRun(game::EncodeArenaRun(*r), why);
    if (!again || !(*again == *r)) std::abort();
}

void CheckRecords(const std::string& text) {
    std::string why;
    const std::optional<game::ArenaRecords> r = game::DecodeArenaRecords(text, why);
    if (!r) return;
    const std::optional<game::ArenaRecords> again =
        game::DecodeArenaRecords(game::EncodeArenaRecords(*r), why);
    if (!again || !(*again == *r)) std::abort();
}

void RoundTrip(const std::string& key) {
    eng::Prefs::SetInt(key, 12345);
    if (!eng::Prefs::Save()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetSink([](eng::LogLevel, std::string_view) {});  // bad files warn by design
    game::ArenaRun::DeclareStoredKeys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string key = "fuzz key";

    MemoryStorage storage;
    storage.text = text;
    eng::Prefs::UseStorage(&storage);
    CheckRunRecord(text);
    CheckRunRecord(eng::Prefs::GetString(game::ArenaRun::PREFS_KEY));
    CheckRecords(text);
    CheckRecords(eng::Prefs::GetString(game::ArenaRecordsStore::PREFS_KEY));
    game::ArenaRecordsStore::Load();  // an unreadable record is no record, never a crash
    RoundTrip(key);
    const std::string first = *storage.text;
    eng::Prefs::UseStorage(&storage);
    if (eng::Prefs::GetInt(key) != 12345) std::abort();
    if (!eng::Prefs::Save() || *storage.text != first) std::abort();

    const std::string path = Folder() + "/prefs.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    eng::Prefs::UseFile(path);
    RoundTrip(key);
    const std::string saved = ReadAll(path);
    if (saved != first) std::abort();  // the file and the storage agree on the same text
    eng::Prefs::UseFile(path);
    if (eng::Prefs::GetInt(key) != 12345 || !eng::Prefs::Save() || ReadAll(path) != saved)
        std::abort();
    eng::Prefs::UseMemory();
    return 0;
}

// prefs.cpp — the settings store: typed values by key, in memory, one JSON file or a storage.
//
// The file is a JSON object of key -> value. Loading refuses a file that cannot be read or is
// not a JSON object with one warning and starts empty; single values of the wrong type are
// skipped with a warning naming the key. Saving writes "<file>.tmp" in the same folder, flushes
// it to the disk and renames it over the file, so the last good file survives any failure.
// Keys only ever appear inside the JSON, never in a path. Depends on core/log, nlohmann-json
// and POSIX file calls.
#include "engine/platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/log.h"

namespace eng {

namespace {

using Json = nlohmann::json;
// One alternative per value type the store knows; string and float keys slot in here.
using Value = std::variant<int>;

// A prefs file larger than this is not ours; refuse it rather than read it into memory.
constexpr off_t MAX_FILE_BYTES = 1 << 20;

struct Store {
    std::map<std::string, Value, std::less<>> values;
    std::string path;  // empty: memory only, or the storage below
    PrefsStorage* storage = nullptr;
    std::function<bool()> saveInterrupt;
};

Store& S() {
    static Store store;
    return store;
}

// A key as it would appear in the file, quoted and escaped, safe to put in a log line.
std::string QuotedKey(std::string_view key) {
    return Json(std::string(key)).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// --- loading ---------------------------------------------------------------------------------

// The file's bytes; nullopt (after one warning) when it exists but cannot be read. A missing
// file is a first start and reads as empty text without a warning.
std::optional<std::string> ReadFile(const std::string& path, bool& missing) {
    missing = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        if (!missing)
            Log::Warning("Prefs: cannot open '{}': {}; starting with empty settings", path,
                         std::strerror(errno));
        return std::nullopt;
    }
    std::string text;
    struct stat st {};
    const char* problem = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        problem = "not a regular file";
    else if (st.st_size > MAX_FILE_BYTES)
        problem = "too large for a settings file";
    char buf[4096];
    while (problem == nullptr) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n > 0 && static_cast<off_t>(text.size()) + n <= MAX_FILE_BYTES)
            text.append(buf, static_cast<size_t>(n));
        else if (n > 0)
            problem = "too large for a settings file";
        else if (errno != EINTR)
            problem = std::strerror(errno);
    }
    close(fd);
    if (problem != nullptr) {
        Log::Warning("Prefs: cannot read '{}': {}; starting with empty settings", path, problem);
        return std::nullopt;
    }
    return text;
}

// The document when the text is a JSON object; nullopt after one warning otherwise.
std::optional<Json> ParseObject(const std::string& path, const std::string& text) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        Log::Warning("Prefs: '{}' is not valid JSON (at byte {}); starting with empty settings",
                     path, e.byte);
        return std::nullopt;
    } catch (const std::exception& e) {
        // Out-of-range numbers such as 1e400 end the parse too.
        Log::Warning("Prefs: '{}' could not be parsed ({}); starting with empty settings", path,
                     e.what());
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Log::Warning("Prefs: '{}' holds JSON {} instead of an object; starting with empty settings",
                     path, doc.type_name());
        return std::nullopt;
    }
    return doc;
}

// The value as an int when it is a JSON integer within int range.
std::optional<int> AsInt(const Json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<Json::number_unsigned_t>();
        if (u <= static_cast<Json::number_unsigned_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(u);
        return std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<Json::number_integer_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    }
    return std::nullopt;
}

const char* Describe(const Json& v) {
    if (v.is_number_float()) return "a fractional number";
    if (v.is_number()) return "an integer out of range";
    return v.type_name();
}

void LoadValues(const std::string& path, const Json& doc) {
    for (const auto& [key, v] : doc.items()) {
        if (const std::optional<int> i = AsInt(v)) {
            S().values[key] = *i;
            continue;
        }
        Log::Warning("Prefs: '{}': key {} holds {} where an integer is expected; ignored", path,
                     QuotedKey(key), Describe(v));
    }
}

void LoadFile(const std::string& path) {
    bool missing = false;
    const std::optional<std::string> text = ReadFile(path, missing);
    if (!text) return;
    const std::optional<Json> doc = ParseObject(path, *text);
    if (doc) LoadValues(path, *doc);
}

void LoadStorage(PrefsStorage& storage) {
    const std::optional<std::string> text = storage.Read();
    if (!text) return;
    const std::optional<Json> doc = ParseObject(storage.Describe(), *text);
    if (doc) LoadValues(storage.Describe(), *doc);
}

// --- saving ----------------------------------------------------------------------------------

// The store as the file's text; nullopt when it cannot be built.
std::optional<std::string> Serialize() {
    try {
        Json doc = Json::object();
        for (const auto& [key, value] : S().values)
            std::visit([&doc, &key = key](const auto& v) { doc[key] = v; }, value);
        // Keys are not checked for UTF-8 when set; write bad bytes as U+FFFD instead of failing.
        return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        Log::Warning("Prefs: could not encode the settings: {}", e.what());
        return std::nullopt;
    }
}

bool EnsureFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Warning("Prefs: cannot create the folder '{}': {}; settings not saved",
                     folder.string(), ec.message());
        return false;
    }
    return true;
}

// Writes and flushes the whole text to `tmp`; the error text on failure.
const char* WriteDurably(const std::string& tmp, const std::string& text) {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) return std::strerror(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool flushed = written && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    const int savedErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed) return std::strerror(savedErrno);
    if (!closed) return std::strerror(errno);
    return nullptr;
}

// Makes the rename itself durable; a folder that cannot be synced only loses that guarantee.
void SyncFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool SaveFile(const std::string& path) {
    const std::optional<std::string> text = Serialize();
    if (!text || !EnsureFolder(path)) return false;
    const std::string tmp = path + ".tmp";
    if (const char* error = WriteDurably(tmp, *text)) {
        Log::Warning("Prefs: cannot write '{}': {}; settings not saved", tmp, error);
        std::remove(tmp.c_str());
        return false;
    }
    if (S().saveInterrupt && !S().saveInterrupt()) {
        Log::Warning("Prefs: save to '{}' interrupted before the rename", path);
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Warning("Prefs: cannot replace '{}': {}; settings not saved", path,
                     std::strerror(errno));
        std::remove(tmp.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

bool SaveStorage(PrefsStorage& storage) {
    const std::optional<std::string> text = Serialize();
    if (!text) return false;
    if (storage.Write(*text)) return true;
    Log::Warning("Prefs: cannot write {}; settings not saved", storage.Describe());
    return false;
}

}  // namespace

bool Prefs::HasKey(std::string_view key) {
    return S().values.find(key) != S().values.end();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    const auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
    const auto it = S().values.find(key);
    if (it != S().values.end())
        it->second = value;
    else
        S().values.emplace(std::string(key), value);
}

void Prefs::DeleteKey(std::string_view key) {
    const auto it = S().values.find(key);
    if (it != S().values.end()) S().values.erase(it);
}

void Prefs::DeleteAll() {
    S().values.clear();
}

bool Prefs::Save() {
    if (S().storage != nullptr) return SaveStorage(*S().storage);
    return S().path.empty() ? true : SaveFile(S().path);
}

void Prefs::UseMemory() {
    S().values.clear();
    S().path.clear();
    S().storage = nullptr;
}

void Prefs::UseFile(const std::string& path) {
    S().values.clear();
    S().path = path;
    S().storage = nullptr;
    if (!path.empty()) LoadFile(path);
}

void Prefs::UseStorage(PrefsStorage* storage) {
    S().values.clear();
    S().path.clear();
    S().storage = storage;
    if (storage != nullptr) LoadStorage(*storage);
}

const std::string& Prefs::FilePath() {
    return S().path;
}

std::string Prefs::DefaultDesktopPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return {};
        base = std::string(home) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") base.clear();
    return base + "/moonforge/prefs.json";
}

void Prefs::SetSaveInterruptForTests(std::function<bool()> hook) {
    S().saveInterrupt = std::move(hook);
}

}  // namespace eng

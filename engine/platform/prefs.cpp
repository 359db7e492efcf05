// prefs.cpp — the settings store: typed values by key, in memory, one JSON file or a storage.
//
// The file is a JSON object of key -> value. Loading refuses a file that cannot be read or is
// not a JSON object with one warning and starts empty; a FIFO, device or folder at the path is
// refused the same way without ever waiting on it, and so is text holding a NUL byte. Values of
// the wrong type are skipped, the first few with a warning naming the key, the rest counted in
// one more line. Saving writes "<file>.tmp-<pid>-<n>" in the same folder (a
// name no other running copy uses), flushes it to the disk and renames it over the file, so
// the last good file survives any failure and two copies saving at once never tear it. A
// settings file that is a symbolic link is saved through to the link's target, in the target's
// folder, and the link stays. Temporary files left by a killed process are removed when the file is
// opened and after a save. Keys only ever appear inside the JSON, never in a path.
#include "engine/platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <variant>

#include "engine/core/log.h"  // Required for: Log

namespace eng {

namespace {

using Json = nlohmann::json;
// One alternative per value type the store knows; float keys slot in here.
using Value = std::variant<int, std::string>;

// A prefs file larger than this is not ours; refuse it rather than read it into memory.
constexpr off_t MAX_FILE_BYTES = 1 << 20;

struct Store {
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> textKeys;  // keys whose values are text (AcceptText)
    std::string path;                             // empty: memory only, or the storage below
    PrefsStorage* storage = nullptr;
    std::function<bool(const std::string&)> saveInterrupt;
    unsigned saves = 0;  // numbers this process's temporary files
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
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    // The parser ends the text at a NUL byte and would take whatever came before it.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        Log::Warning("Prefs: '{}' holds a NUL byte at byte {}; starting with empty settings", path,
                     nul);
        return std::nullopt;
    }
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

// Keys of the wrong type named one by one; the rest are only counted, so a damaged store of
// any size costs a few log lines (on the web each line is a slow console call).
constexpr int MAX_NAMED_BAD_KEYS = 10;

void LoadValues(const std::string& path, const Json& doc) {
    int bad = 0;
    for (const auto& [key, v] : doc.items()) {
        if (S().textKeys.count(key) != 0) {
            if (v.is_string()) {
                S().values[key] = v.get<std::string>();
                continue;
            }
            Log::Warning("Prefs: '{}': key {} holds {} where a text is expected; ignored", path,
                         QuotedKey(key), Describe(v));
            continue;
        }
        if (const std::optional<int> i = AsInt(v)) {
            S().values[key] = *i;
            continue;
        }
        if (++bad <= MAX_NAMED_BAD_KEYS)
            Log::Warning("Prefs: '{}': key {} holds {} where an integer is expected; ignored", path,
                         QuotedKey(key), Describe(v));
    }
    if (bad > MAX_NAMED_BAD_KEYS)
        Log::Warning("Prefs: '{}': {} more keys hold something other than an integer; ignored",
                     path, bad - MAX_NAMED_BAD_KEYS);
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
    // Exclusive: a name in use means something else is writing it; never write through it.
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return std::strerror(errno);
    std::FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        const int savedErrno = errno;
        close(fd);
        return std::strerror(savedErrno);
    }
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

constexpr const char* TMP_MARK = ".tmp";  // "<file>.tmp-<pid>-<n>"; bare "<file>.tmp" is older
constexpr auto OLD_TMP_AGE = std::chrono::minutes(1);  // no save of ours takes this long

// The pid in a temporary file's name ("-<pid>-<n>" after the mark); 0 when it has none.
long TmpOwner(std::string_view suffix) {
    if (suffix.size() < 2 || suffix[0] != '-') return 0;
    long pid = 0;
    for (size_t i = 1; i < suffix.size() && suffix[i] != '-'; ++i) {
        if (suffix[i] < '0' || suffix[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (suffix[i] - '0');
    }
    return pid;
}

// Whether a temporary file of ours is left over: its process is gone, or it is this process's
// own (saves run to the end on one thread, so between saves none of ours is in use), or it has
// no pid and is older than any save.
bool IsStaleTmp(const std::filesystem::directory_entry& e, std::string_view suffix) {
    const long pid = TmpOwner(suffix);
    if (pid > 0)
        return pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    if (!suffix.empty()) return false;  // some other file that starts like ours
    std::error_code ec;
    const auto written = e.last_write_time(ec);
    return !ec && std::filesystem::file_time_type::clock::now() - written > OLD_TMP_AGE;
}

void RemoveStaleTmpFiles(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string prefix = p.filename().string() + TMP_MARK;
    const std::filesystem::path folder = p.parent_path().empty() ? "." : p.parent_path();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        if (IsStaleTmp(*it, std::string_view(name).substr(prefix.size()))) {
            std::error_code removeEc;
            std::filesystem::remove(it->path(), removeEc);
        }
    }
}

// The file a save replaces: `path`, or when that is a symbolic link the file it leads to
// (through a chain of links), so the link stays and its target gets the new text, as editors
// do. A link that loops or leads nowhere readable is saved over as `path` itself.
std::string SaveTarget(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int MAX_LINKS = 40;  // the kernel's own limit for one lookup
    fs::path p(path);
    for (int hops = 0; hops < MAX_LINKS; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return path;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return path;
}

bool SaveFile(const std::string& linkOrFile) {
    const std::optional<std::string> text = Serialize();
    // The temporary file goes beside the file it replaces: a rename works within a disk only.
    const std::string path = SaveTarget(linkOrFile);
    if (!text || !EnsureFolder(path)) return false;
    const std::string tmp =
        path + TMP_MARK + "-" + std::to_string(getpid()) + "-" + std::to_string(++S().saves);
    if (const char* error = WriteDurably(tmp, *text)) {
        Log::Warning("Prefs: cannot write '{}': {}; settings not saved", tmp, error);
        std::remove(tmp.c_str());
        return false;
    }
    if (S().saveInterrupt && !S().saveInterrupt(tmp)) {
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
    RemoveStaleTmpFiles(path);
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

void Prefs::AcceptText(std::string_view key) {
    S().textKeys.emplace(key);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const auto it = S().values.find(key);
    const std::string* value =
        it != S().values.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return value != nullptr ? *value : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    const auto it = S().values.find(key);
    if (it != S().values.end())
        it->second = std::string(value);
    else
        S().values.emplace(std::string(key), std::string(value));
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
    if (path.empty()) return;
    LoadFile(path);
    RemoveStaleTmpFiles(SaveTarget(path));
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

void Prefs::SetSaveInterruptForTests(std::function<bool(const std::string&)> hook) {
    S().saveInterrupt = std::move(hook);
}

}  // namespace eng

// prefs.h — the key-value settings store.
//
// Integer values by key (text under the keys declared for it), kept in memory and written to
// persistent storage only by an explicit
// Save. Desktop keeps one JSON file under $XDG_CONFIG_HOME/moonforge/ (else ~/.config/moonforge/),
// written to a temporary file of its own in the same folder, flushed and renamed over the old
// one, so a crash during a save never leaves half a file and never loses the last good one, and
// two running copies never tear each other's file; a settings file that is a symbolic link is
// saved through to its target, and the link stays. A file that cannot be read or parsed, holds
// a NUL byte, or is not a regular file (a FIFO is never waited on), loads as empty with one
// warning line; values of the wrong type are ignored, with a warning for each of the first few
// and one line counting the rest. Headless runs use a file given on the command line or memory
// only. The web build keeps the same JSON text in the page's local storage through a PrefsStorage
// (platform/web/web_prefs).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A place other than a file that holds the store's JSON text as one string.
class PrefsStorage {
public:
    virtual ~PrefsStorage() = default;
    virtual const char* Describe() const = 0;  // names the place in log lines
    // The stored text; nullopt when nothing is stored yet (a first start) or it cannot be read.
    virtual std::optional<std::string> Read() = 0;
    virtual bool Write(const std::string& text) = 0;
};

class Prefs {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    // Text values live only under keys declared with AcceptText before the store is chosen:
    // there a JSON string loads as text, anywhere else it is a value of the wrong type.
    static void AcceptText(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store to its file; true when written (always true for the memory store).
    static bool Save();

    // Backing: memory only (nothing touches the disk), or a file loaded now and saved later.
    static void UseMemory();
    static void UseFile(const std::string& path);
    // Loads from `storage` now and saves there later; it must outlive its use as the store.
    static void UseStorage(PrefsStorage* storage);
    static const std::string& FilePath();  // empty for the memory and storage stores
    // $XDG_CONFIG_HOME/moonforge/prefs.json when that variable is an absolute path, else
    // $HOME/.config/moonforge/prefs.json; empty when HOME is not an absolute path either.
    static std::string DefaultDesktopPath();

    // Tests: called with the temporary file's path after it is written and before the rename;
    // returning false abandons the save there, as a crash at that moment would.
    static void SetSaveInterruptForTests(std::function<bool(const std::string& tmpPath)> hook);
};

}  // namespace eng

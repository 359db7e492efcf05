// prefs.h — the key-value settings store.
//
// Integer values by key, kept in memory and written to persistent storage only by an explicit
// Save. Desktop keeps one JSON file under $XDG_CONFIG_HOME/moonforge/ (else ~/.config/moonforge/),
// written to a temporary file in the same folder, flushed and renamed over the old one, so a
// crash during a save never leaves half a file and never loses the last good one. A file that
// cannot be read or parsed loads as empty with one warning line; a value of the wrong type is
// ignored with a warning. Headless runs use a file given on the command line or memory only.
// Depends on core/log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store to its file; true when written (always true for the memory store).
    static bool Save();

    // Backing: memory only (nothing touches the disk), or a file loaded now and saved later.
    static void UseMemory();
    static void UseFile(const std::string& path);
    static const std::string& FilePath();  // empty for the memory store
    // $XDG_CONFIG_HOME/moonforge/prefs.json when that variable is an absolute path, else
    // $HOME/.config/moonforge/prefs.json; empty when HOME is not an absolute path either.
    static std::string DefaultDesktopPath();

    // Tests: called after the temporary file is written and before the rename; returning
    // false abandons the save there, as a crash at that moment would.
    static void SetSaveInterruptForTests(std::function<bool()> hook);
};

}  // namespace eng

// web_prefs.h — the prefs store in the page's local storage.
//
// The store's JSON text is one local-storage item, "moonforge.prefs". A page whose storage is
// switched off or full (private windows, some embedded views) still runs: reading finds
// nothing and saving fails with the store's one warning. Every save is handed to the page's
// Module.onPrefsSaved(text) when it has one (web/shell.js mirrors it to Telegram's cloud
// storage, and may replace the item with a newer cloud copy before the game starts).
#pragma once

namespace eng {

// Makes local storage the prefs store and loads what it holds.
void UseLocalStoragePrefs();

}  // namespace eng

// open_url.h — opening a web address in the system's browser.
//
// Only absolute http and https addresses without spaces or control characters are opened; the
// address is handed over as one argument and never passes through a shell. The backend in use
// decides how: desktop starts xdg-open, headless runs record the address instead of opening
// anything.
#pragma once

#include <string>
#include <string_view>

namespace eng {

using UrlHandler = bool (*)(std::string_view url);

// True when the address was accepted and handed to the handler, and the handler succeeded.
bool OpenUrl(std::string_view url);
bool IsOpenableUrl(std::string_view url);
void SetUrlHandler(UrlHandler handler);  // nullptr: back to the system browser

// The system browser (xdg-open on Linux), the default handler.
bool OpenUrlInSystemBrowser(std::string_view url);
// A handler that only remembers the address (headless runs and tests).
bool RecordUrl(std::string_view url);
const std::string& LastRecordedUrl();

}  // namespace eng

// web_services.h — the engine's platform services as the page provides them.
//
// The log goes to the browser's console (warning and error lines always, info lines only when
// the page's address has "?debug"; each at its console level); inside Telegram addresses open
// through the app's link call; web addresses open in a new browsing context (window.open with
// noopener, after the engine's own check of the address); host messages go to the page's
// moonforgeHost.onGameMessage(method, argument) when the page has one; a fatal start-up
// problem is shown on the page through Module.reportError (which logs it as an error), or only
// logged as an error on a page without one. Addresses and
// messages are handed over as string arguments, never evaluated.
#pragma once

#include <string_view>

namespace eng {

// Installs the console log sink, the URL opener and the host-page transport.
void UseWebServices();
// Console-level log lines (the log sink's target).
void LogToBrowserConsole(int level, std::string_view line);
bool OpenUrlInPage(std::string_view url);
bool SendToHostPage(std::string_view method, std::string_view argument);
// Shows `message` on the page as the reason the game did not start.
void ReportStartupError(std::string_view message);

}  // namespace eng

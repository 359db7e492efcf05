// web_services.cpp — console log, URL opening, host messages and start-up errors through the
// page's JavaScript. Texts cross as (pointer, length) pairs of UTF-8. The game's info lines
// reach the console only on a page opened with "?debug"; warnings and errors always do.
#include "engine/platform/web/web_services.h"

#include <emscripten.h>

#include "engine/core/log.h"            // Required for: Log, LogLevel
#include "engine/platform/host_page.h"  // Required for: SetHostMessageHandler
#include "engine/platform/open_url.h"   // Required for: SetUrlHandler

namespace eng {

namespace {

// clang-format off
EM_JS(void, mf_console, (int level, const char* text, int length), {
    const line = UTF8ToString(text, length);
    if (level === 2) console.error(line);
    else if (level === 1) console.warn(line);
    else console.log(line);
});

// Inside Telegram a link opens through the app's own call (a plain window.open is refused
// there); elsewhere in a new tab.
EM_JS(int, mf_open_window, (const char* url, int length), {
    const address = UTF8ToString(url, length);
    try {
        const app = typeof Module.telegramApp === "function" ? Module.telegramApp() : null;
        if (app && typeof app.openLink === "function") app.openLink(address);
        else window.open(address, "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});

// The "?debug" parameter of the page's address: the game's info lines go to the console too.
EM_JS(int, mf_debug_page, (), {
    return new URLSearchParams(window.location.search).has("debug") ? 1 : 0;
});

EM_JS(int, mf_host_message, (const char* method, int methodLength, const char* arg, int argLength), {
    const name = UTF8ToString(method, methodLength);
    if (typeof Module.onGameEvent === "function") Module.onGameEvent(name);
    const host = globalThis.moonforgeHost;
    if (!host || typeof host.onGameMessage !== "function") return 0;
    try {
        host.onGameMessage(name, UTF8ToString(arg, argLength));
        return 1;
    } catch (e) {
        console.warn("moonforge: the host page refused a message: " + e);
        return 0;
    }
});

EM_JS(void, mf_report_error, (const char* text, int length), {
    const message = UTF8ToString(text, length);
    if (typeof Module.reportError === "function") Module.reportError(message);
    else console.error(message);
});
// clang-format on

int Length(std::string_view s) {
    return static_cast<int>(s.size());
}

}  // namespace

void LogToBrowserConsole(int level, std::string_view line) {
    mf_console(level, line.data(), Length(line));
}

bool OpenUrlInPage(std::string_view url) {
    if (mf_open_window(url.data(), Length(url)) != 0) return true;
    Log::Error("OpenUrl: the page could not open a window");
    return false;
}

bool SendToHostPage(std::string_view method, std::string_view argument) {
    return mf_host_message(method.data(), Length(method), argument.data(), Length(argument)) != 0;
}

void ReportStartupError(std::string_view message) {
    mf_report_error(message.data(), Length(message));
}

void UseWebServices() {
    static bool infoLines = false;
    infoLines = mf_debug_page() != 0;
    Log::SetSink([](LogLevel level, std::string_view line) {
        if (level == LogLevel::Info && !infoLines) return;
        LogToBrowserConsole(static_cast<int>(level), line);
    });
    SetUrlHandler(OpenUrlInPage);
    SetHostMessageHandler(SendToHostPage);
}

}  // namespace eng

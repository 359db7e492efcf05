/*
 * Checks a web address and passes it to one replaceable handler, or to the system browser when
 * none is set. The check runs in OpenUrl; the handlers take the text as given. The handler and the
 * last recorded address are shared by the whole process, without a lock.
 */
#include "engine/platform/open_url.h"

#include "engine/core/log.h"  // Required for: Log

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace eng {

namespace {
UrlHandler g_handler = nullptr;
std::string g_lastRecorded;
}  // namespace

bool IsOpenableUrl(std::string_view url) {
    const bool http = url.rfind("http://", 0) == 0 && url.size() > 7;
    const bool https = url.rfind("https://", 0) == 0 && url.size() > 8;
    if (!http && !https) return false;
    // The cast keeps UTF-8 bytes, negative where char is signed, from counting as control
    // characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    return true;
}

bool OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Error("OpenUrl: refusing an address that is not a plain http(s) URL");
        return false;
    }
    return (g_handler ? g_handler : OpenUrlInSystemBrowser)(url);
}

void SetUrlHandler(UrlHandler handler) {
    g_handler = handler;
}

bool RecordUrl(std::string_view url) {
    g_lastRecorded.assign(url);
    Log::Info("OpenUrl: {}", url);
    return true;
}

const std::string& LastRecordedUrl() {
    return g_lastRecorded;
}

bool OpenUrlInSystemBrowser(std::string_view url) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Reap earlier openers that have finished; never block the frame waiting for one.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    // The view may lack a terminating NUL, which argv strings need.
    std::string arg(url);
    char program[] = "xdg-open";
    char* argv[] = {program, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        Log::Error("OpenUrl: could not start xdg-open");
        return false;
    }
    return true;
#else
    (void)url;
    Log::Error("OpenUrl: no system browser on this target");
    return false;
#endif
}

}  // namespace eng

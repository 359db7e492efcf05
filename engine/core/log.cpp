#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/string_id.h"  // Required for: StringHash

namespace eng {

namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

// Hashes of messages already reported once; a fixed table so reporting never allocates.
constexpr int MAX_ONCE = 1024;
uint32_t g_onceHashes[MAX_ONCE];
int g_onceCount = 0;
bool g_onceFull = false;  // the overflow notice went out

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::Emit(LogLevel level, std::string_view line) {
    if (CurrentSink()) {
        CurrentSink()(level, line);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

void Log::ErrorOnce(std::string_view message) {
    const uint32_t h = StringHash(message);
    for (int i = 0; i < g_onceCount; ++i)
        if (g_onceHashes[i] == h) return;
    if (g_onceCount == MAX_ONCE) {
        // No room to remember more: say so once rather than repeat new messages every frame.
        if (!g_onceFull)
            Emit(LogLevel::Error, "ErrorOnce: too many distinct messages; no more shown");
        g_onceFull = true;
        return;
    }
    g_onceHashes[g_onceCount++] = h;
    Emit(LogLevel::Error, message);
}

void Log::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void Log::ForgetOnceMessages() {
    g_onceCount = 0;
    g_onceFull = false;
}

}  // namespace eng

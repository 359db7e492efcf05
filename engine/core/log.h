// log.h — the engine's log.
//
// Info, warning and error lines built with fmt (positional "{0}" placeholders work), written to
// stderr or to an installed sink (tests read lines through it). ErrorOnce reports a message the
// first time it is seen and stays quiet after, for missing collaborators found every frame.
// Formatting uses a stack buffer, so a short line costs no heap allocation.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace eng {

enum class LogLevel : uint8_t { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, f, std::forward<Args>(args)...);
    }
    // Logs `message` as an error unless the same text was already reported by ErrorOnce.
    static void ErrorOnce(std::string_view message);

    static void Emit(LogLevel level, std::string_view line);
    static void SetSink(Sink sink);       // empty sink: back to stderr
    static void ForgetOnceMessages();     // lets ErrorOnce report again (tests, scene reloads)

private:
    template <typename... Args>
    static void Write(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
        fmt::basic_memory_buffer<char, 512> buf;
        fmt::format_to(std::back_inserter(buf), f, std::forward<Args>(args)...);
        Emit(level, std::string_view(buf.data(), buf.size()));
    }
};

}  // namespace eng

// fuzz_host_reply.cpp — the host page's replies as the game receives them.
//
// The input is split at its first NUL into the callback name and the reply text (of any
// length, any bytes). The bridge takes exactly its three callback names and logs the text,
// never parsing it; whatever the text, it returns and the match state stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"  // Required for: Log, LogLevel
#include "engine/scene/scene.h"
#include "game/bridge/telegram_bridge.h"  // Required for: TelegramBridge

namespace {

game::TelegramBridge* Bridge() {
    static game::TelegramBridge* bridge =
        eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    return bridge;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetSink([](eng::LogLevel, std::string_view line) {
        volatile size_t sink = line.size();  // the whole line is built and handed over
        (void)sink;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view method = input.substr(0, nul);
    const std::string_view argument =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    game::TelegramBridge* bridge = Bridge();
    const bool started = bridge->matchStarted();
    const bool known =
        method == "OnMatchStarted" || method == "OnMatchSynced" || method == "OnMatchEnded";
    if (bridge->ReceiveHostMessage(method, argument) != known) std::abort();
    if (bridge->matchStarted() != started) std::abort();  // replies only inform
    return 0;
}

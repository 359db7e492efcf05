#include "game/bridge/telegram_bridge.h"

#include <fmt/format.h>

#include "engine/core/log.h"            // Required for: Log
#include "engine/platform/host_page.h"  // Required for: SendHostMessage
#include "engine/scene/game_object.h"   // Required for: Destroy
#include "engine/scene/scene.h"         // Required for: SceneManager

namespace game {

void TelegramBridge::Awake() {
    if (instance_ && instance_ != this) {
        // Destroys the later object before it claims instance_; its OnDestroy then finds another
        // bridge registered and leaves the pointer alone.
        eng::Destroy(gameObject());
        return;
    }
    instance_ = this;
    eng::SceneManager::DontDestroyOnLoad(gameObject());
}

void TelegramBridge::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void TelegramBridge::StartDungeon() {
    if (_matchStarted) return;
    StartMatchFromJS();
    _matchStarted = true;
}

void TelegramBridge::CollectGold(int32_t amount) {
    AddGoldInJS(amount);
}

void TelegramBridge::FinishDungeon() {
    if (!_matchStarted) return;
    EndMatchFromJS();
    _matchStarted = false;
}

void TelegramBridge::OnMatchStarted(std::string_view jsonResponse) {
    eng::Log::Info("[TelegramBridge] Матч успешно стартовал: {}", jsonResponse);
}

void TelegramBridge::OnMatchSynced(std::string_view newBalanceStr) {
    eng::Log::Info("[TelegramBridge] Баланс обновлен сервером: {}", newBalanceStr);
}

void TelegramBridge::OnMatchEnded(std::string_view finalBalanceStr) {
    eng::Log::Info("[TelegramBridge] Матч завершен. Итоговое золото: {}", finalBalanceStr);
}

std::string_view TelegramBridge::CutOnCharacter(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[end] is the first byte left out, and it exists because the text is longer than
    // maxBytes. With the bytes 61 D0 96 and a limit of 2, 96 is a continuation byte, so end drops
    // to 1 and only 61 is kept.
    size_t end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character that was cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool TelegramBridge::ReceiveHostMessage(std::string_view method, std::string_view argument) {
    if (method == "OnMatchStarted")
        OnMatchStarted(argument);
    else if (method == "OnMatchSynced")
        OnMatchSynced(argument);
    else if (method == "OnMatchEnded")
        OnMatchEnded(argument);
    else
        return false;
    return true;
}

// Inside a host page the calls go to it; without one (the phone build) they only leave a trace
// in the log, and gold reports go nowhere.
void TelegramBridge::StartMatchFromJS() {
    if (!eng::SendHostMessage("StartMatch", "")) eng::Log::Info("[Mock] StartMatch");
}

void TelegramBridge::AddGoldInJS(int32_t amount) {
    // The digits live inside this object, so it must outlast the call that reads the view.
    const fmt::format_int text(amount);
    eng::SendHostMessage("AddGold", std::string_view(text.data(), text.size()));
}

void TelegramBridge::EndMatchFromJS() {
    if (!eng::SendHostMessage("EndMatch", "")) eng::Log::Info("[Mock] EndMatch");
}

}  // namespace game

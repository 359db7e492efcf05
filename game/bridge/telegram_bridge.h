// telegram_bridge.h — the game's side of a match with the hosting web app.
//
// The crowd reports when a match starts, when gold is collected and when it ends; the bridge
// forwards these toward the host page and logs the host's three replies. A match is reported as
// started at most once until it is reported as finished. One bridge lives for the whole run: the
// first one survives scene loads and any later one removes itself. Without a host page (the
// phone build) the outgoing calls only write to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/component.h"  // Required for: Component

namespace game {

class TelegramBridge : public eng::Component {
public:
    static TelegramBridge* Instance() { return instance_; }
    // Longer host replies are cut to this many bytes before they reach the bridge.
    static constexpr size_t MAX_HOST_TEXT = 4096;
    // The longest start of `text` of at most `maxBytes` bytes that ends between two UTF-8
    // characters (a character cut in half would end the text with bytes of none).
    static std::string_view CutOnCharacter(std::string_view text, size_t maxBytes);

    void StartDungeon();
    void CollectGold(int32_t amount);
    void FinishDungeon();
    bool matchStarted() const { return _matchStarted; }

    // Replies of the host page, each with one text argument that is logged, never parsed.
    void OnMatchStarted(std::string_view jsonResponse);
    void OnMatchSynced(std::string_view newBalanceStr);
    void OnMatchEnded(std::string_view finalBalanceStr);
    // Delivers a host reply by callback name; false for a name the bridge does not have.
    bool ReceiveHostMessage(std::string_view method, std::string_view argument);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void StartMatchFromJS();
    static void AddGoldInJS(int32_t amount);
    static void EndMatchFromJS();

    static inline TelegramBridge* instance_ = nullptr;
    bool _matchStarted = false;  // reported started, not yet finished
};

}  // namespace game

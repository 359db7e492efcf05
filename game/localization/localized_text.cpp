// localized_text.cpp — one text widget kept in the current language.
#include "game/localization/localized_text.h"

#include "engine/core/log.h"  // Required for: Log
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"      // Required for: Text
#include "game/localization/loc.h"  // Required for: Loc

namespace game {

void LocalizedText::Awake() {
    _text = gameObject()->GetComponent<eng::Text>();
}

void LocalizedText::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&LocalizedText::Refresh>(this);
    Refresh();
}

void LocalizedText::OnDisable() {
    Loc::OnLanguageChanged.Unsubscribe<&LocalizedText::Refresh>(this);
}

void LocalizedText::Refresh() {
    if (!_text || key.empty()) return;
    // The widget found at Awake may have been destroyed since; never write through a stale one.
    if (gameObject()->GetComponent<eng::Text>() != _text) {
        _text = nullptr;
        eng::Log::ErrorOnce("LocalizedText: the text widget of '" + gameObject()->name +
                            "' is gone; its key is no longer shown");
        return;
    }
    _text->SetText(Loc::Get(key));
}

}  // namespace game

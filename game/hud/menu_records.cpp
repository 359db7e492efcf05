// menu_records.cpp — reading the records for the menu and showing their line.
#include "game/hud/menu_records.h"

#include "engine/scene/game_object.h"  // Required for: GameObject
#include "engine/ui/widgets.h"         // Required for: Text
#include "game/localization/loc.h"     // Required for: Loc

namespace game {

void MenuRecords::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&MenuRecords::RefreshUI>(this);
}

void MenuRecords::OnDisable() {
    Loc::OnLanguageChanged.Unsubscribe<&MenuRecords::RefreshUI>(this);
}

void MenuRecords::Start() {
    _records = ArenaRecordsStore::Load();
    RefreshUI();
}

void MenuRecords::RefreshUI() {
    if (panel) panel->SetActive(_records.Any());
    if (text) text->SetText(FormatRecordsLine(_records));
}

}  // namespace game

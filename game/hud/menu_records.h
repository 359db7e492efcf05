// menu_records.h — the arena's records on the main menu.
//
// Reads the kept records once when the menu opens and writes their line ("Best: 04:12 · 120
// kills · level 9") into its text, again whenever the language changes. With no records kept
// (a first start, or records that cannot be read) its panel stays hidden.
#pragma once

#include "engine/scene/component.h"    // Required for: Component
#include "game/arena/arena_records.h"  // Required for: ArenaRecords

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class MenuRecords : public eng::Component {
public:
    eng::GameObject* panel = nullptr;  // shown only while there are records
    eng::Text* text = nullptr;         // the records line

    const ArenaRecords& records() const { return _records; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void RefreshUI();

    ArenaRecords _records;  // as read when the menu opened
};

}  // namespace game

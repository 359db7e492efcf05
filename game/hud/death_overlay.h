// death_overlay.h — the screen that ends an arena run when the hero has died.
//
// Watches the crowd's pools each frame: counts the enemies that went into their death (slots 1
// to 99 entering Death while the hero lives) and, the first frame slot 0 is Dead, freezes the
// figures of the run (the arena minute reached, the kills, the player level) and shows its
// panel over the HUD. Its two buttons load the arena again or go back to the main menu. The
// texts follow the language. Without a crowd it does nothing; without an arena or a level
// keeper the minute reads 0 and the level the hero's record. A run that keeps its save (one
// entered from the main menu) also offers its time, kills and level to the arena's records:
// the card shows the records and marks the figures that beat them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"     // Required for: Component
#include "game/arena/arena_records.h"   // Required for: ArenaRecords, RecordsBeaten
#include "game/crowd/entity_records.h"  // Required for: HotData, EntityState, MAX_ENTITIES
#include "game/scene_names.h"           // Required for: the scenes it loads

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class DeathOverlay : public eng::Component {
public:
    static constexpr const char* RETRY_SCENE = GLOAM_SCENE;

    // Set in the scene; each may be none.
    eng::GameObject* panel = nullptr;      // the overlay, hidden until the hero dies
    eng::Text* titleText = nullptr;        // "You Died"
    eng::Text* statsText = nullptr;        // minute, kills and level in a column
    eng::Text* retryButtonText = nullptr;  // "Try Again"
    eng::Text* homeButtonText = nullptr;   // "Main Menu"
    eng::Text* recordsText = nullptr;      // "New record!" and the records line

    void OnRetryClick();  // loads the arena again
    void OnHomeClick();   // back to the main menu

    bool IsShown() const { return _shown; }
    int32_t minuteReached() const { return _minute; }
    int32_t kills() const { return _kills; }
    void RestoreKills(int32_t kills) { _kills = kills; }  // a stored run's count goes on
    int32_t playerLevel() const { return _level; }
    const RecordsBeaten& recordsBeaten() const { return _beaten; }
    const ArenaRecords& records() const { return _records; }  // as kept after this run

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void CountKills(const HotData* pool);
    void Show();
    void RefreshUI();
    void KeepRecords(float seconds);

    EntityState _lastState[MAX_ENTITIES] = {};  // each slot's state at the last frame
    std::string _sb;                            // the stats text, reused
    int32_t _kills = 0;                         // enemies that entered their death
    int32_t _minute = 0;                        // frozen when shown
    int32_t _level = 1;
    ArenaRecords _records;  // the kept records, this run merged in
    RecordsBeaten _beaten;  // the figures of this run that beat them
    bool _shown = false;
};

}  // namespace game

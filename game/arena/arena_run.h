// arena_run.h — keeping the arena run between starts of the game: store, resume, discard.
//
// An arena entered from the main menu keeps its run in the settings store under one key, as a
// versioned record (arena/arena_run_record). It is stored when the page is hidden or closed,
// when the scene goes away for anything but a fresh arena (the main menu, the window closing),
// and it is discarded when the hero dies or the arena is started over. "Continue" asks the next
// arena to resume the stored run: this component, started after the rest of the level, puts
// the clock, tutorial, level, health, forge, items, kills and random state back and lets the
// arena rebuild its crowd. A missing or unreadable record gives one warning and the fresh run
// the level was built with; nothing is applied until the whole record has been checked against
// the level. An arena loaded directly (tests, demos, autoplay) neither reads nor writes the
// store until the menu has been used.
#pragma once

#include <optional>  // Required for: Capture's result
#include <string>    // Required for: the reasons a record is refused

#include "engine/scene/component.h"       // Required for: eng::Component
#include "game/arena/arena_run_record.h"  // Required for: ArenaRunRecord
#include "game/scene_names.h"             // Required for: GLOAM_SCENE

namespace game {

class AbilityManager;
class AnvilManager;
class ArenaManager;
class DeathOverlay;
class EntityManager;
class TutorialQuests;

class ArenaRun : public eng::Component {
public:
    static constexpr const char* PREFS_KEY = "arena_run";
    static constexpr const char* ARENA_SCENE = GLOAM_SCENE;

    // Set in the scene; all but the death overlay are needed to store or resume.
    ArenaManager* arena = nullptr;
    AbilityManager* ability = nullptr;
    AnvilManager* forge = nullptr;
    TutorialQuests* tutorial = nullptr;
    EntityManager* crowd = nullptr;
    DeathOverlay* deathOverlay = nullptr;  // keeps the run's kills; may be none

    // Before the store is chosen: the record's key holds text.
    static void DeclareStoredKeys();
    // The menu's way in: from now on arenas keep their runs; `resume` makes the next one
    // continue the stored run instead of starting afresh.
    static void EnterFromMenu(bool resume);
    static bool HasStoredRun();
    static bool KeepsRuns() { return keepsRuns_; }  // the menu has been used
    static void DiscardStoredRun();                 // removed from the store and the store saved
    static void ResetForTests();                    // back to a program that has not seen the menu

    // Stores the run now; false when it is over or cannot be stored.
    bool Store();
    bool Resumed() const { return _resumed; }
    // The run as it stands (the record Store writes).
    std::optional<ArenaRunRecord> Capture() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    bool HasCollaborators() const;
    bool CanApply(const ArenaRunRecord& r, std::string& why) const;
    void Apply(const ArenaRunRecord& r);
    void Resume();
    void OnPageHidden();
    void OnSceneLeaving();

    static inline bool keepsRuns_ = false;        // the menu has been used
    static inline bool resumeRequested_ = false;  // the next arena continues the stored run
    bool _keeps = false;                          // this arena keeps its run
    bool _over = false;                           // the hero died: nothing left to store
    bool _resumed = false;                        // a stored run was put back
};

}  // namespace game

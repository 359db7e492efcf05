/*
 * Tallies kills, escaped witnesses and panic while the level runs, then turns the totals into a
 * verdict and three letter grades. The event handlers only add to counters; OnGameEnd reads them
 * all at once, so an event that arrives after it no longer changes the text on screen. The verdict
 * and grade rules are free functions of plain numbers, and EndScreen gathers their inputs from its
 * counters, the crowd's clock and the knife. The first instance to wake holds the static pointer.
 */
#include "game/school/end_screen.h"

#include "engine/core/log.h"                  // Required for: Log
#include "engine/scene/game_object.h"         // Required for: Destroy
#include "engine/scene/scene.h"               // Required for: SceneManager
#include "engine/ui/widgets.h"                // Required for: Text
#include "game/crowd/entity_manager.h"        // Required for: EntityManager
#include "game/player/ik.h"                   // Required for: IK
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

constexpr const char* LETTERS[] = {"S", "A", "B", "C", "D"};
// Upper bounds of each letter, best first; above the last is "F".
constexpr float TIME_BOUNDS[] = {60, 80, 100, 120, 140};
constexpr float COUNT_BOUNDS[] = {1, 2, 3, 4, 5};
constexpr float PANIC_BOUNDS[] = {100, 200, 300, 400, 500};

// Bounds must ascend, since the first one that is not exceeded decides. They are inclusive: a time
// of 80 fails 60, meets 80 and gives "A", while 80.5 gives "B" and 141 gives "F".
const char* Ladder(const float (&bounds)[5], float measure) {
    for (int k = 0; k < 5; ++k)
        if (measure <= bounds[k]) return LETTERS[k];
    return "F";
}

void Write(eng::Text* t, const char* s) {
    if (t) t->SetText(s);
}

}  // namespace

// The order of the tests is the rule: either arrest outranks a dead rival. With 2 kills, the rival
// among them, and no escaped witness, the result is a victory if the knife is destroyed and a
// defeat if not. With no kills, neither arrest applies, however many witnesses escaped.
Verdict DecideVerdict(int32_t kills, int32_t rivalKilled, int32_t witnesses, bool knifeDestroyed) {
    if (kills >= 1 && witnesses >= 1)
        return {"Defeat", "Witness remembered you and successfully escaped. You were arrested."};
    if (!knifeDestroyed && kills >= 1)
        return {"Defeat", "A weapon of murder found, you were arrested"};
    if (rivalKilled >= 1) return {"Victory", ""};
    return {"Defeat",
            "The rival is too close to your Sempai. She escaped the destiny so do you.\n"
            "It is a failure."};
}

const char* GradeFor(int32_t kind, float measure) {
    switch (kind) {
        case static_cast<int32_t>(GradeKind::Time):
            return Ladder(TIME_BOUNDS, measure);
        case static_cast<int32_t>(GradeKind::Accuracy):
            return Ladder(COUNT_BOUNDS, measure);
        case static_cast<int32_t>(GradeKind::Panic):
            return Ladder(PANIC_BOUNDS, measure);
        default:
            return "F";
    }
}

void EndScreen::Awake() {
    if (instance_) {
        eng::Destroy(gameObject());
    } else {
        instance_ = this;
    }
    if (canvas) canvas->SetActive(false);
}

void EndScreen::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here, and must not clear the pointer to the
    // first instance.
    if (instance_ == this) instance_ = nullptr;
}

void EndScreen::OnKill(bool isRival) {
    ++_kills;
    // A rival counts in both totals, so her death alone already makes the arrest tests in
    // DecideVerdict apply.
    if (isRival) ++_rivalKilled;
}

void EndScreen::OnPanic(int32_t value) {
    _panic += value;
}

void EndScreen::OnEscape(bool isWitness) {
    if (isWitness) ++_witness;
}

const char* EndScreen::CalculateGrade(int32_t type) const {
    float measure = 0;
    switch (type) {
        case static_cast<int32_t>(GradeKind::Time):
            if (const EntityManager* crowd = EntityManager::Instance())
                measure = crowd->playTime;
            else
                eng::Log::ErrorOnce("EndScreen: EntityManager missing!");
            break;
        case static_cast<int32_t>(GradeKind::Accuracy):
            measure = static_cast<float>(_kills);
            break;
        case static_cast<int32_t>(GradeKind::Panic):
            measure = static_cast<float>(_panic);
            break;
        default:
            break;
    }
    return GradeFor(type, measure);
}

void EndScreen::OnGameEnd() {
    // Without a knife in the scene the day started with it and nothing destroyed it.
    const IK* knife = IK::Instance();
    const bool knifeDestroyed = knife && knife->isKnifeDestroyed;
    const Verdict v = DecideVerdict(_kills, _rivalKilled, _witness, knifeDestroyed);
    if (canvas) canvas->SetActive(true);
    _shown = true;
    Write(titleText, v.title);
    // Wrapping the title in a string_view compares its characters; two plain char pointers would
    // compare addresses.
    SoundManager::PlayFlat(std::string_view(v.title) == "Victory" ? "EndVictory" : "EndDefeat");
    SoundManager::DuckMusic(2.5f);
    Write(defeatText, v.message);
    Write(timeGradeText, CalculateGrade(static_cast<int32_t>(GradeKind::Time)));
    Write(accuracyGradeText, CalculateGrade(static_cast<int32_t>(GradeKind::Accuracy)));
    Write(panicGradeText, CalculateGrade(static_cast<int32_t>(GradeKind::Panic)));
}

void EndScreen::OnContinueClick() {
    eng::SceneManager::LoadScene(HOME_SCENE);
}

}  // namespace game

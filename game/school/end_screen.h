// end_screen.h — the end of the school day: verdict and grades.
//
// Counts the day's kills (and how many were the rival), the panic caused and the witnesses who
// escaped. OnGameEnd (the police arrived, or the player used the exit) shows the panel with a
// title, a verdict message and three letter grades: time (the crowd's play time), accuracy
// (fewer kills is better) and panic. Its texts are fixed English. Calling OnGameEnd again shows
// the same content while the counters hold. The continue button loads the main menu. The first
// live screen is the Instance and receives the knife's kill and panic reports; a later one
// destroys its own object; the panel starts hidden.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"  // Required for: Component
#include "game/scene_names.h"  // Required for: the scenes it loads

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

enum class GradeKind : int32_t { Time = 0, Accuracy = 1, Panic = 2 };

// The verdict for the day's counters: the title and the message.
struct Verdict {
    const char* title;
    const char* message;
};
Verdict DecideVerdict(int32_t kills, int32_t rivalKilled, int32_t witnesses, bool knifeDestroyed);
// The letter "S", "A", "B", "C", "D" or "F" for a measure of `kind`: play time in seconds for
// Time, kills for Accuracy, panic points for Panic; any other kind is "F".
const char* GradeFor(int32_t kind, float measure);

class EndScreen : public eng::Component {
public:
    static EndScreen* Instance() { return instance_; }

    // Set in the scene; each may be none.
    eng::GameObject* canvas = nullptr;
    eng::Text* titleText = nullptr;
    eng::Text* defeatText = nullptr;
    eng::Text* timeGradeText = nullptr;
    eng::Text* accuracyGradeText = nullptr;
    eng::Text* panicGradeText = nullptr;

    void OnKill(bool isRival);
    void OnPanic(int32_t value);
    void OnEscape(bool isWitness);
    void OnGameEnd();
    void OnContinueClick();

    bool IsShown() const { return _shown; }
    int32_t kills() const { return _kills; }
    int32_t rivalKilled() const { return _rivalKilled; }
    int32_t panic() const { return _panic; }
    int32_t witnesses() const { return _witness; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    const char* CalculateGrade(int32_t type) const;

    static inline EndScreen* instance_ = nullptr;
    int32_t _kills = 0;
    int32_t _rivalKilled = 0;
    int32_t _panic = 0;
    int32_t _witness = 0;
    bool _shown = false;
};

}  // namespace game

// school_hud_goal.h — what the school day asks of the player, on screen.
//
// An opening card naming the rival and the day's four steps (kill her unseen, hide the body,
// destroy the knife, leave by the exit), gone at a tap; an objective line under the period
// panel ticking the steps as they are done and naming the next; a marker over the next target
// while it is in view and an arrow at the screen's edge pointing to it while it is not (the
// rival while she lives, a closet while a body is held, her body while it lies in the open,
// the acid vat while the knife exists, then the exit); a name plate over each room's doorway
// and the exit's sign, shown while near and in sight. The markers and the arrow follow the
// "Markers" setting; the card, the line and the plates always show.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec3

namespace eng {
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace game {
class ClosetDoor;
}

namespace content {

struct SchoolHud;

// The steps of the day, in the order they are done.
enum class SchoolStep : int { KillRival = 0, HideBody, DestroyKnife, Leave, Count };

// Where the targets stand, set by the level.
struct SchoolGoalPlaces {
    static constexpr int CLOSETS = 2;
    game::ClosetDoor* closets[CLOSETS] = {};  // where a body is hidden
    eng::Vec3 acid{0.0f};                     // the acid vat
    eng::Vec3 exit{0.0f};                     // the exit door
    // The doorways of classrooms 1-3, chemistry, the washroom and the canteen.
    eng::Vec3 doors[6] = {};
};

// The widgets, built under the HUD's canvas before its layout is applied.
struct SchoolGoalWidgets {
    eng::GameObject* card = nullptr;           // the opening card, over everything until tapped
    eng::GameObject* objectiveLine = nullptr;  // its pill
    eng::Text* objective = nullptr;            // "✓ • • •  Hide the body"
    eng::GameObject* marker = nullptr;         // "▼" over the target in view
    eng::GameObject* edgeArrow = nullptr;      // at the edge, toward a target out of view
    eng::Text* edgeArrowText = nullptr;
    eng::GameObject* plates = nullptr;  // the room plates' holder, drawn under the rest
};

// The plates' holder comes first, so the plates draw under every other widget; the rest after
// the HUD's buttons, so the card covers them.
void BuildSchoolGoalPlates(eng::Transform* canvas, SchoolGoalWidgets& out);
void BuildSchoolGoal(eng::Transform* canvas, SchoolGoalWidgets& out);
// Starts the view that keeps the widgets current; `hud` already built.
void BindSchoolGoal(const SchoolHud& hud, const SchoolGoalPlaces& places);

}  // namespace content

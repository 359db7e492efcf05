// school_hud_alarm.h — the alarm a player sees: marks over panicking students, the police
// panel's flash.
//
// A student who panics gets a mark over his head while he runs: a red "!" for one who saw the
// kill (a witness, who can name the killer), a yellow "?" for one who only found a body. When
// the police countdown is brought closer by a later alarm, the police panel flashes white for
// a moment. When the countdown runs out two officers stand a step inside the exit under a red
// and a blue lamp flashing in turn. Presentation only: nothing here changes who panics, when,
// or the verdict.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec3

namespace eng {
class Transform;
}

namespace content {

struct SchoolHud;

// Builds the marks under `canvas` (drawn under the buttons) and the view that keeps them; the
// siren sounds from `exit`.
void BuildSchoolAlarm(eng::Transform* canvas, const SchoolHud& hud, eng::Vec3 exit);

}  // namespace content

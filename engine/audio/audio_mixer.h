// audio_mixer.h — mixer groups: a named gain that a set of sources plays through.
//
// A source that names a group is heard at its own volume times the group's; the effects and the
// music of a level each have one, so either can be turned down as a whole. Groups are made by
// content and live for the run; sources refer to them by pointer.
#pragma once

#include <string>

namespace eng {

struct AudioMixerGroup {
    std::string name;     // "SFX", "Music", ...
    float volume = 1.0f;  // linear gain, 0..1
};

}  // namespace eng

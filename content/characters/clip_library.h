// clip_library.h — every clip the content has, found by its name.
//
// The crowd's entity types name the clip of each state ("idle", "enemy_walk", ...); the loader
// refuses a name this library does not know, and the animation bake samples the clips found
// here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"  // Required for: AnimationClip

namespace content {

// The clip named `name`, or null.
const eng::AnimationClip* FindClip(std::string_view name);
// The names of every clip, in a fixed order.
const std::vector<std::string>& ClipNames();

}  // namespace content

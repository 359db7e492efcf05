// scene_names.h — the names scenes are registered and loaded under, written once.
#pragma once

namespace game {

constexpr const char* HOME_SCENE = "home";             // the main menu
constexpr const char* GLOAM_SCENE = "gloam";           // the arena
constexpr const char* SCHOOL_SCENE = "school";         // the school day
constexpr const char* CROWD_TEST_SCENE = "crowdtest";  // the crowd on an empty floor
constexpr const char* FORGE_DEMO_SCENE = "forgedemo";  // the forge alone, for the demo

}  // namespace game

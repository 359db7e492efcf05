/*
 * Gathers the levels' register functions into one call; a new level needs its header and its call
 * added here.
 */
#include "content/levels.h"

#include "content/levels/crowd_test_level.h"
#include "content/levels/forge_demo_level.h"
#include "content/levels/gloam_level.h"
#include "content/levels/home_level.h"
#include "content/levels/school_level.h"

namespace content {

void RegisterLevels() {
    RegisterCrowdTestLevel();
    RegisterForgeDemoLevel();
    RegisterGloamLevel();
    RegisterHomeLevel();
    RegisterSchoolLevel();
}

}  // namespace content

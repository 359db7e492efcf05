#include "content/levels.h"

#include "content/levels/crowd_test_level.h"  // Required for: RegisterCrowdTestLevel
#include "content/levels/forge_demo_level.h"  // Required for: RegisterForgeDemoLevel
#include "content/levels/gloam_level.h"       // Required for: RegisterGloamLevel
#include "content/levels/home_level.h"        // Required for: RegisterHomeLevel
#include "content/levels/school_level.h"      // Required for: RegisterSchoolLevel

namespace content {

void RegisterLevels() {
    RegisterCrowdTestLevel();
    RegisterForgeDemoLevel();
    RegisterGloamLevel();
    RegisterHomeLevel();
    RegisterSchoolLevel();
}

}  // namespace content

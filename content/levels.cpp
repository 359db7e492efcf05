#include "content/levels.h"

#include "content/levels/crowd_test_level.h"

namespace content {

void RegisterLevels() {
    RegisterCrowdTestLevel();
}

}  // namespace content

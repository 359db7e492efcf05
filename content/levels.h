// levels.h — every scene the game can load, registered by name.
// Depends on the level builders in content/levels/.
#pragma once

namespace content {

void RegisterLevels();

}  // namespace content

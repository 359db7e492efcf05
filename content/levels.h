// levels.h — every scene the game can load, registered by name.
#pragma once

namespace content {

void RegisterLevels();

}  // namespace content

/*
 * Passes the component's current address to the engine's opener and returns its result.
 */
#include "game/bridge/link_opener.h"

#include "engine/platform/open_url.h"

namespace game {

bool LinkOpener::OpenStorePage() {
    return eng::OpenUrl(storeUrl);
}

}  // namespace game

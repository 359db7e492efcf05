#include "game/bridge/link_opener.h"

#include "engine/platform/open_url.h"  // Required for: OpenUrl

namespace game {

bool LinkOpener::OpenStorePage() {
    return eng::OpenUrl(storeUrl);
}

}  // namespace game

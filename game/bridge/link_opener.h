// link_opener.h — a button action that opens the game's store page.
//
// The address is a setting of the component with the store page as its default; opening goes
// through the engine's safe URL opener (no shell, one argument).
#pragma once

#include <string>

#include "engine/scene/component.h"  // Required for: Component

namespace game {

class LinkOpener : public eng::Component {
  public:
    static constexpr const char* DEFAULT_STORE_URL =
        "https://play.google.com/store/apps/details?id=com.moonforge.game";

    std::string storeUrl = DEFAULT_STORE_URL;  // the page the button opens

    bool OpenStorePage();
};

}  // namespace game

// host_page.h — messages from the game to the page that hosts the web build.
//
// A web build embedded in a host (a messenger's mini app) tells the host's page about the
// match through named messages with one text argument. The backend in use installs the
// transport: the web build calls the page's moonforgeHost.onGameMessage(method, argument);
// elsewhere there is none and a message is only dropped. Method names are the game's own
// constants; neither text is ever interpreted here.
#pragma once

#include <string_view>

namespace eng {

using HostMessageHandler = bool (*)(std::string_view method, std::string_view argument);

// True when a transport took the message.
bool SendHostMessage(std::string_view method, std::string_view argument);
void SetHostMessageHandler(HostMessageHandler handler);  // nullptr: no host page
bool HasHostPage();

}  // namespace eng

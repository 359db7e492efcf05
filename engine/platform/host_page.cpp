// host_page.cpp — the host-page transport in use, if any.
#include "engine/platform/host_page.h"

namespace eng {

namespace {
HostMessageHandler g_handler = nullptr;
}

bool SendHostMessage(std::string_view method, std::string_view argument) {
    return g_handler != nullptr && g_handler(method, argument);
}

void SetHostMessageHandler(HostMessageHandler handler) {
    g_handler = handler;
}

bool HasHostPage() {
    return g_handler != nullptr;
}

}  // namespace eng

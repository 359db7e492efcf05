#include "engine/ui/widgets.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

namespace ui_detail {
namespace {
uint64_t g_buttonsFreed = 0;  // buttons destroyed so far, for EventSystem::Tap
}  // namespace

uint64_t ButtonsFreed() {
    return g_buttonsFreed;
}
}  // namespace ui_detail

Button::~Button() {
    // A click still running on the stack holds these entries: tell it the button is gone.
    for (const auto& e : listeners_) e->removed = true;
    ++ui_detail::g_buttonsFreed;
}

int Button::AddListener(Listener fn) {
    if (!fn) {
        Log::ErrorOnce("Button::AddListener: empty listener ignored");
        return 0;
    }
    const int id = nextId_++;
    listeners_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), false}));
    return id;
}

void Button::RemoveListener(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const auto& e) { return e->id == id; });
    if (it == listeners_.end()) return;
    (*it)->removed = true;
    listeners_.erase(it);
}

void Button::RemoveAllListeners() {
    for (const auto& e : listeners_) e->removed = true;
    listeners_.clear();
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled() || isDestroyPending()) return;
    // A copy of the list: after the first call `this` may be gone, so only the copy is read.
    // Each entry is shared, so a listener keeps its own state and lives while it runs.
    const std::vector<std::shared_ptr<Entry>> snapshot = listeners_;
    for (const auto& e : snapshot)
        if (!e->removed) e->fn();
}

}  // namespace eng

#include "engine/ui/widgets.h"

#include <algorithm>

#include "engine/core/log.h"  // Required for: Log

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
    if (onAnyClick) onAnyClick();
    // A copy of the list: after the first call `this` may be gone, so only the copy is read.
    // Each entry is shared, so a listener keeps its own state and lives while it runs. The
    // usual few entries are copied on the stack, so a click does not allocate; a longer list
    // is copied to the heap.
    const auto run = [](const std::shared_ptr<Entry>* entries, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!entries[i]->removed) entries[i]->fn();
    };
    constexpr size_t ON_STACK = 8;
    const size_t n = listeners_.size();
    if (n > ON_STACK) {
        const std::vector<std::shared_ptr<Entry>> snapshot = listeners_;
        run(snapshot.data(), n);
        return;
    }
    std::shared_ptr<Entry> snapshot[ON_STACK];
    std::copy(listeners_.begin(), listeners_.end(), snapshot);
    run(snapshot, n);
}

}  // namespace eng

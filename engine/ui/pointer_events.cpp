#include "engine/ui/pointer_events.h"

#include <vector>

#include "engine/scene/game_object.h"  // Required for: GameObject
#include "engine/ui/widgets.h"         // Required for: Button

namespace eng {

namespace ui_detail {
uint64_t ButtonsFreed();  // in widgets.cpp
}  // namespace ui_detail

namespace {

bool Receives(const Component& c) {
    return c.isActiveAndEnabled() && !c.isDestroyPending();
}

// Calls `send` on every component of `target` that implements `Handler` and can receive now.
// Handlers may add components (they get the next event) or disable or destroy others (those are
// skipped), so the list is walked by index up to its size at the start and each one is checked
// when its turn comes.
template <typename Handler, typename Send>
int Deliver(GameObject* target, Send send) {
    if (!target || target->isDestroyPending()) return 0;
    const auto& list = target->components();
    const size_t n = list.size();
    int handled = 0;
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i].get();
        auto* h = dynamic_cast<Handler*>(c);
        if (!h || !Receives(*c)) continue;
        send(*h);
        ++handled;
    }
    return handled;
}

}  // namespace

int EventSystem::PointerEnter(GameObject* target, const PointerEventData& e) {
    return Deliver<IPointerEnterHandler>(target, [&e](auto& h) { h.OnPointerEnter(e); });
}

int EventSystem::PointerExit(GameObject* target, const PointerEventData& e) {
    return Deliver<IPointerExitHandler>(target, [&e](auto& h) { h.OnPointerExit(e); });
}

int EventSystem::PointerDown(GameObject* target, const PointerEventData& e) {
    return Deliver<IPointerDownHandler>(target, [&e](auto& h) { h.OnPointerDown(e); });
}

int EventSystem::PointerUp(GameObject* target, const PointerEventData& e) {
    return Deliver<IPointerUpHandler>(target, [&e](auto& h) { h.OnPointerUp(e); });
}

void EventSystem::Tap(GameObject* target, const PointerEventData& e) {
    if (!target) return;
    PointerDown(target, e);
    PointerUp(target, e);
    // The buttons are listed first: a listener may add components to the object. An object
    // has one or a few, kept on the stack so a tap does not allocate; more go to the heap.
    constexpr size_t ON_STACK = 8;
    Button* buttons[ON_STACK];
    size_t count = 0;
    std::vector<Button*> more;
    for (const auto& c : target->components()) {
        auto* b = dynamic_cast<Button*>(c.get());
        if (!b) continue;
        if (count < ON_STACK)
            buttons[count++] = b;
        else
            more.push_back(b);
    }
    // A listener that frees objects at once (an immediate scene load) may free the other
    // buttons too: stop when any button went away.
    const uint64_t freed = ui_detail::ButtonsFreed();
    for (size_t i = 0; i < count + more.size(); ++i) {
        if (ui_detail::ButtonsFreed() != freed) return;
        (i < count ? buttons[i] : more[i - count])->Click();
    }
}

}  // namespace eng

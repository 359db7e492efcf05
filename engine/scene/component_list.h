// component_list.h — a subset of the world's components kept in the order they were added.
//
// The lifecycle passes walk these lists instead of every component, so components that are
// disabled, inactive or already started cost nothing per frame. Entries are ordered by the
// component's registration number, which is the order of World::Components(), so a pass calls
// its components in the same order as a walk over all of them would. A pass may change the list
// it walks: a component added behind the pass's position is visited in this pass, one added
// before it is not (as with an index walk over the whole registry), and a removed one leaves a
// hole that Compact drops later.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {

class ComponentList {
public:
    void Insert(Component* c) {
        auto it = Find(c->order_);
        if (it != entries_.end() && it->order == c->order_) {
            it->component = c;  // back into its own hole
            return;
        }
        const size_t at = static_cast<size_t>(it - entries_.begin());
        entries_.insert(it, Entry{c->order_, c});
        if (walking_ && at <= cursor_) ++cursor_;  // before the walker: not visited this pass
    }

    void Remove(const Component* c) {
        auto it = Find(c->order_);
        if (it == entries_.end() || it->component != c) return;
        it->component = nullptr;
        holes_ = true;
    }

    // Calls fn on each entry in order; entries added during the walk follow the rule above.
    template <typename Fn>
    void ForEach(Fn&& fn) {
        const bool outer = !walking_;
        const size_t saved = cursor_;
        walking_ = true;
        for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_)
            if (Component* c = entries_[cursor_].component) fn(c);
        cursor_ = saved;
        walking_ = !outer;
    }

    // Drops the holes; does nothing during a walk.
    void Compact() {
        if (!holes_ || walking_) return;
        std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
        holes_ = false;
    }

    void Clear() {
        entries_.clear();
        holes_ = false;
    }

    size_t size() const { return entries_.size(); }  // holes included

private:
    struct Entry {
        uint64_t order;        // the component's registration number
        Component* component;  // nullptr: removed, a hole until Compact
    };

    std::vector<Entry>::iterator Find(uint64_t order) {
        return std::lower_bound(entries_.begin(), entries_.end(), order,
                                [](const Entry& e, uint64_t o) { return e.order < o; });
    }

    std::vector<Entry> entries_;  // ascending registration number
    size_t cursor_ = 0;           // the walk's position
    bool walking_ = false;        // a ForEach is running
    bool holes_ = false;          // some entries were removed
};

}  // namespace eng

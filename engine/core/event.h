// event.h — an event without arguments and its ordered listeners.
//
// A listener is an object and one of its methods: Subscribe<&T::Method>(obj) appends it,
// Unsubscribe<&T::Method>(obj) removes the most recently added equal entry (same object, same
// method), and Raise calls the listeners in the order they subscribed, as the list stood when it
// was raised (a listener may subscribe or unsubscribe, itself or others, while it runs).
#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Event {
public:
    template <auto Method, typename T>
    void Subscribe(T* obj) {
        entries_.push_back({obj, &MethodTag<Method>::id, &Call<Method, T>});
    }
    template <auto Method, typename T>
    void Unsubscribe(T* obj) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].obj == obj && entries_[i].method == &MethodTag<Method>::id) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    void Raise() const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) e.call(e.obj);
    }
    int listenerCount() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

private:
    template <auto Method>
    struct MethodTag {
        static inline char id;
    };
    template <auto Method, typename T>
    static void Call(void* obj) {
        (static_cast<T*>(obj)->*Method)();
    }
    struct Entry {
        void* obj;            // the listening object
        const void* method;   // identity of its method
        void (*call)(void*);  // calls the method on the object
    };
    std::vector<Entry> entries_;
};

}  // namespace eng

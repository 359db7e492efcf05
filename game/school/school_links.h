// school_links.h — what the school-day rules ask of the player's knife.
//
// The end screen's verdict needs to know whether the knife has been destroyed (in the acid).
// The knife component implements KnifeStateLink and registers itself while it lives; without
// one the knife counts as still existing, as it does at the start of every day. Depends on
// nothing.
#pragma once

namespace game {

class KnifeStateLink {
public:
    virtual ~KnifeStateLink() = default;
    virtual bool IsKnifeDestroyed() const = 0;
};

struct SchoolLinks {
    static inline const KnifeStateLink* knife = nullptr;  // the player's knife, if any
};

}  // namespace game

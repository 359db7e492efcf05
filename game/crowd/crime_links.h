// crime_links.h — what the knife strike reports to the school day's end screen.
//
// A kill (and whether it was the rival) and every addition to the day's panic score go to the
// end screen, which sits above the crowd. The end screen implements the interface and registers
// itself here while it lives; the crowd skips the report while none is registered (the arena,
// test levels). Depends on nothing.
#pragma once

#include <cstdint>

namespace game {

class KillReportLink {
public:
    virtual ~KillReportLink() = default;
    virtual void OnKill(bool isRival) = 0;    // a knife kill; the rival's counts apart
    virtual void OnPanic(int32_t value) = 0;  // panic someone added by seeing a crime
};

struct CrimeLinks {
    static inline KillReportLink* endScreen = nullptr;  // the school day's end screen, if any
};

}  // namespace game

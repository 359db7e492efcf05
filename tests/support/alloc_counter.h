// alloc_counter.h — counts heap allocations while counting is switched on.
//
// Replaces the global operator new and delete of the program that links alloc_counter.cpp, so
// link it only into programs that measure allocations (the allocation test, the benchmarks).
#pragma once

#include <cstdint>

namespace alloc_counter {

void Start();      // zero the count and start counting
uint64_t Stop();   // stop counting; the allocations since Start
uint64_t Count();  // allocations counted so far

}  // namespace alloc_counter

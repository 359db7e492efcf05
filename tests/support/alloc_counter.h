// alloc_counter.h — counts heap allocations while counting is switched on.
//
// Counts at the malloc level, so allocations of the C++ runtime and of C libraries (Bullet
// allocates through malloc) are all seen. Under AddressSanitizer it installs the sanitizer's
// allocation hook; otherwise it interposes malloc, calloc and realloc over the C library's. Link
// alloc_counter.cpp only into programs that measure allocations (the allocation test, the
// benchmarks).
#pragma once

#include <cstdint>

namespace alloc_counter {

void Start();      // zero the count and start counting
uint64_t Stop();   // stop counting; the allocations since Start
uint64_t Count();  // allocations counted so far

// Allocations whose immediate caller (the code address that called malloc) `ignore` accepts
// are not counted, e.g. a GL driver's own; null counts every allocation. Only where malloc is
// interposed: under AddressSanitizer every allocation counts.
void SetCallerFilter(bool (*ignore)(const void* caller));

}  // namespace alloc_counter

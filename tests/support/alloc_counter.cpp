/*
 * Replaces or hooks the process's allocation entry points so that each allocation passes through
 * one gate, which adds to a shared atomic total only while counting is on. The interposed versions
 * then hand the request to glibc, which does the real work. Freeing is never counted.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_count{0};
std::atomic<bool (*)(const void*)> g_ignore{nullptr};
thread_local bool t_inFilter = false;  // the filter's own allocations are not asked about

// Runs inside malloc itself, so it touches only atomics and a thread-local flag. An allocation
// made by the filter re-enters here, skips the filter and is counted, which stops endless
// recursion.
void Counted(const void* caller = nullptr) {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    bool (*ignore)(const void*) = g_ignore.load(std::memory_order_relaxed);
    if (ignore && caller && !t_inFilter) {
        t_inFilter = true;
        const bool skip = ignore(caller);
        t_inFilter = false;
        if (skip) return;
    }
    g_count.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook, declared here as its header is not always installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
void OnMalloc(const volatile void*, size_t) {
    Counted();
}
void OnFree(const volatile void*) {}
// Initialised for its side effect, registering the hooks during static initialisation.
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

#else
// glibc's own entry points, under the names it exports for programs that wrap them.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);

extern "C" void* malloc(size_t size) {
    // Taken here because inside Counted it would name this wrapper instead of malloc's caller.
    Counted(__builtin_return_address(0));
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    Counted(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
// Adds one per call, even when the block is resized in place.
extern "C" void* realloc(void* p, size_t size) {
    Counted(__builtin_return_address(0));
    return __libc_realloc(p, size);
}
#endif

namespace alloc_counter {
void Start() {
    // Zeroed before the switch opens, so another thread's first counted allocation is not wiped.
    g_count = 0;
    g_counting = true;
}
uint64_t Stop() {
    g_counting = false;
    return g_count;
}
uint64_t Count() {
    return g_count;
}
void SetCallerFilter(bool (*ignore)(const void* caller)) {
    g_ignore = ignore;
}
}  // namespace alloc_counter

#include "engine/physics/physics_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace eng::physics_heap {

namespace {

constexpr int CLASSES = 13;                   // 16 B, 32 B, ... 64 KB
constexpr size_t SMALLEST = 16;               // bytes of the first class
constexpr size_t HEADER = 16;                 // before each block: keeps it 16-byte aligned
constexpr uint32_t LARGE = CLASSES;           // a block straight from malloc, freed back to it
constexpr size_t NATURAL_ALIGNMENT = HEADER;  // what a class block is aligned to

// Written just before the block handed out.
struct Header {
    uint32_t sizeClass;  // 0..CLASSES-1, or LARGE
    uint32_t offset;     // LARGE: bytes from what malloc returned to the block
};
static_assert(sizeof(Header) <= HEADER);

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex lock;
    FreeBlock* head[CLASSES] = {};
    size_t blocks = 0;
    size_t bytes = 0;
};

// Never destroyed: Bullet blocks are still given back by objects torn down at exit.
Lists& L() {
    static Lists* lists = new Lists;
    return *lists;
}

size_t ClassBytes(uint32_t c) {
    return SMALLEST << c;
}

uint32_t ClassOf(size_t size) {
    uint32_t c = 0;
    while (c < CLASSES && ClassBytes(c) < size) ++c;
    return c;
}

Header* HeaderOf(void* block) {
    return reinterpret_cast<Header*>(static_cast<char*>(block) - HEADER);
}

void* AllocateLarge(size_t size, size_t alignment) {
    char* raw = static_cast<char*>(std::malloc(size + HEADER + alignment));
    if (!raw) return nullptr;
    const auto at = reinterpret_cast<uintptr_t>(raw + HEADER);
    char* block = raw + HEADER + ((alignment - at % alignment) % alignment);
    *HeaderOf(block) = {LARGE, static_cast<uint32_t>(block - raw)};
    return block;
}

// Installed while the program starts, before any Bullet object can be made.
const bool g_installed = (Install(), true);

}  // namespace

void Install() {
    static const bool once = (btAlignedAllocSetCustomAligned(Allocate, Free), true);
    (void)once;
    (void)g_installed;
}

void* Allocate(size_t size, int alignment) {
    const size_t align = alignment > 0 ? static_cast<size_t>(alignment) : 1;
    const uint32_t c = ClassOf(size);
    if (c == LARGE || align > NATURAL_ALIGNMENT) return AllocateLarge(size, align);
    Lists& l = L();
    {
        std::lock_guard<std::mutex> hold(l.lock);
        if (FreeBlock* f = l.head[c]) {
            l.head[c] = f->next;
            --l.blocks;
            l.bytes -= ClassBytes(c);
            return f;
        }
    }
    // malloc's blocks are aligned for any type (16 bytes here), so the block after the header is.
    char* raw = static_cast<char*>(std::malloc(HEADER + ClassBytes(c)));
    if (!raw) return nullptr;
    char* block = raw + HEADER;
    *HeaderOf(block) = {c, static_cast<uint32_t>(HEADER)};
    return block;
}

void Free(void* block) {
    if (!block) return;
    const Header h = *HeaderOf(block);
    if (h.sizeClass == LARGE) {
        std::free(static_cast<char*>(block) - h.offset);
        return;
    }
    Lists& l = L();
    std::lock_guard<std::mutex> hold(l.lock);
    auto* f = static_cast<FreeBlock*>(block);
    f->next = l.head[h.sizeClass];
    l.head[h.sizeClass] = f;
    ++l.blocks;
    l.bytes += ClassBytes(h.sizeClass);
}

void KeepSpare(size_t size, size_t count) {
    const uint32_t c = ClassOf(size);
    if (c == LARGE) return;
    Lists& l = L();
    size_t have = 0;
    {
        std::lock_guard<std::mutex> hold(l.lock);
        for (const FreeBlock* f = l.head[c]; f && have < count; f = f->next) ++have;
    }
    for (; have < count; ++have) {
        char* raw = static_cast<char*>(std::malloc(HEADER + ClassBytes(c)));
        if (!raw) return;
        char* block = raw + HEADER;
        *HeaderOf(block) = {c, static_cast<uint32_t>(HEADER)};
        Free(block);
    }
}

size_t HeldBlocks() {
    Lists& l = L();
    std::lock_guard<std::mutex> hold(l.lock);
    return l.blocks;
}

size_t HeldBytes() {
    Lists& l = L();
    std::lock_guard<std::mutex> hold(l.lock);
    return l.bytes;
}

}  // namespace eng::physics_heap

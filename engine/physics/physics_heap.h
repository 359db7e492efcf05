// physics_heap.h — where Bullet's memory comes from: blocks kept for reuse.
//
// Bullet allocates and frees small blocks whenever two bodies begin or stop touching (a compound
// pair's child algorithms and pair cache, contact arrays). Every Bullet allocation is routed
// here: a freed block goes onto the free list of its size class (powers of two, 16 bytes to
// 64 KB) and the next request of that class takes it back, so once a scene's bodies have touched
// the way they do, the physics step allocates nothing on the heap. Blocks are kept for the run,
// never handed back to the system; larger requests go to the heap and back each time. Installed
// before main (and again, harmlessly, when the world is made), so no Bullet block comes from
// anywhere else.
#pragma once

#include <cstddef>

namespace eng::physics_heap {

// Routes Bullet's allocations here; later calls do nothing.
void Install();

// A block of at least `size` bytes aligned to `alignment` (a power of two); nullptr when the
// system has no memory left.
void* Allocate(size_t size, int alignment);
// Gives back a block from Allocate (nullptr is ignored).
void Free(void* block);

// Tops the free list of `size`'s class up to `count` blocks (no more than 64 KB ones), so a
// scene whose bodies touch in more ways than before draws on them, not on the system heap.
void KeepSpare(size_t size, size_t count);

// Blocks waiting on the free lists, and their bytes.
size_t HeldBlocks();
size_t HeldBytes();

}  // namespace eng::physics_heap

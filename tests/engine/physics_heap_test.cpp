// Bullet's block heap: blocks of a size class come back for the next request of that class,
// they keep the alignment asked for, and large ones are the system's to keep.
#include "engine/physics/physics_heap.h"  // Required for: Allocate, Free, HeldBlocks

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace eng {
namespace {

bool AlignedTo(const void* p, int alignment) {
    return reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment) == 0;
}

TEST(PhysicsHeapTest, AFreedBlockIsTheNextOfItsClassAndKeepsItsAlignment) {
    struct Case {
        size_t size;
        int alignment;
        bool kept;  // goes back onto a free list
    };
    const Case cases[] = {
        {1, 16, true},     {16, 16, true},     {17, 16, true},       {700, 16, true},
        {65536, 16, true}, {65537, 16, false}, {1 << 20, 16, false}, {48, 64, false},
        {0, 16, true},     {24, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, aligned to " << c.alignment);
        void* a = physics_heap::Allocate(c.size, c.alignment);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(AlignedTo(a, c.alignment));
        std::memset(a, 0xAB, c.size);  // the whole block is writable (the sanitizer checks)
        const size_t held = physics_heap::HeldBlocks();
        physics_heap::Free(a);
        EXPECT_EQ(physics_heap::HeldBlocks(), held + (c.kept ? 1 : 0));
        void* b = physics_heap::Allocate(c.size, c.alignment);
        if (c.kept) {
            EXPECT_EQ(b, a) << "the freed block is handed out again";
        }
        EXPECT_EQ(physics_heap::HeldBlocks(), held);
        physics_heap::Free(b);
    }
    physics_heap::Free(nullptr);  // ignored
}

TEST(PhysicsHeapTest, BlocksOfOneClassAreNotSharedWithAnother) {
    void* small = physics_heap::Allocate(32, 16);
    physics_heap::Free(small);
    void* large = physics_heap::Allocate(64, 16);  // the next class: not the freed 32-byte block
    EXPECT_NE(large, small);
    void* again = physics_heap::Allocate(20, 16);  // 32-byte class: the freed one
    EXPECT_EQ(again, small);
    physics_heap::Free(large);
    physics_heap::Free(again);
}

}  // namespace
}  // namespace eng

/*
 * Checks that recorded draws keep the property values of their own moment, that a property block
 * limits its arrays, and that a new frame starts with no draws. The draw list is shared static
 * state, so the first test clears it by hand, while the frame test runs on the engine fixture.
 * Scalars are read back through the recorded draw, arrays through its props.
 */
#include "engine/render/draw_list.h"  // Required for: DrawList

#include <gtest/gtest.h>

#include "engine/core/string_id.h"  // Required for: PropertyToID
#include "engine/render/mesh.h"     // Required for: Mesh, Material
#include "engine_fixture.h"         // Required for: LogCapture, EngineTest, RunFrames

namespace eng {
namespace {

TEST(DrawListTest, RecordsTheScalarsAsTheyStoodAtEachDraw) {
    DrawList::Clear();
    Mesh mesh{"quad", {}, {}, {}, {}, {}, {}};
    Material mat{"crowd", "crowd", WHITE};
    MaterialPropertyBlock props;
    const int32_t base = PropertyToID("_BaseInstanceID");
    const int32_t arr = PropertyToID("_WebGLPosRotArray");
    Vec4 v[3] = {Vec4(1), Vec4(2), Vec4(3)};
    ASSERT_TRUE(props.SetVectorArray(arr, v, 3));
    v[0] = Vec4(9);  // the block holds its own copy
    props.SetInt(base, 0);
    DrawList::DrawMeshInstancedProcedural(&mesh, &mat, 2, &props, Vec3(0), Vec3(200), true, true);
    props.SetInt(base, 2);
    DrawList::DrawMeshInstancedProcedural(&mesh, &mat, 1, &props, Vec3(0), Vec3(200));

    ASSERT_EQ(DrawList::count(), 2);
    int32_t b = -1;
    // The block holds 2 by now, so reading 0 shows that the first draw kept its own value.
    // Starting b at -1 exposes a read that writes nothing.
    EXPECT_TRUE(DrawList::at(0).GetInt(base, b));
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(DrawList::at(1).GetInt(base, b));
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(DrawList::at(0).castShadows);
    int n = 0;
    const Vec4* data = DrawList::at(1).props->GetVectorArray(arr, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(data[0], Vec4(1));
    EXPECT_EQ(DrawList::at(0).instanceCount, 2);
}

TEST(DrawListTest, AnArrayLongerThanTheBlockIsCutAndTooManyArraysAreRefused) {
    MaterialPropertyBlock props;
    Vec4 many[200];
    for (int i = 0; i < 200; ++i) many[i] = Vec4(static_cast<float>(i));
    ASSERT_TRUE(props.SetVectorArray(1, many, 200));
    int n = 0;
    props.GetVectorArray(1, &n);
    EXPECT_EQ(n, MaterialPropertyBlock::MAX_ARRAY_LENGTH);
    // Id 1 is already taken, so ids 2 to MAX_ARRAYS fill the block exactly and id 99 is one too
    // many.
    for (int id = 2; id <= MaterialPropertyBlock::MAX_ARRAYS; ++id)
        EXPECT_TRUE(props.SetVectorArray(id, many, 1));
    test::LogCapture log;
    EXPECT_FALSE(props.SetVectorArray(99, many, 1));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(props.GetVectorArray(42), nullptr);
}

using DrawListFrameTest = test::EngineTest;

TEST_F(DrawListFrameTest, TheDrawListEmptiesWhenAFrameBegins) {
    // A draw with no mesh, material or block still counts as one entry, which is all this test
    // needs.
    DrawList::DrawMeshInstancedProcedural(nullptr, nullptr, 1, nullptr, Vec3(0), Vec3(1));
    EXPECT_EQ(DrawList::count(), 1);
    RunFrames(1);
    EXPECT_EQ(DrawList::count(), 0);
}

}  // namespace
}  // namespace eng

// The crowd's drawing pass: group layout, look variants and sizes, instance vectors, shadow,
// rings, draw counts, the hit flash, outlines by level of detail and the player's silhouette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/random.h"             // Required for: Random
#include "engine/core/string_id.h"          // Required for: PropertyToID
#include "engine/render/draw_list.h"        // Required for: DrawCommand, DrawList
#include "engine/render/mesh.h"             // Required for: Mesh, Material
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/render/render_settings.h"  // Required for: CrowdLook, HIT_FLASH_STEPS
#include "game/crowd/crowd_looks.h"         // Required for: DrawSlotLooks, SizeStepOf
#include "game_fixture.h"                   // Required for: EntityManagerTestAccess, GameTest

namespace game {
namespace {

using eng::DrawList;
using eng::Vec3;
using eng::Vec4;

// Each test places enemies by hand, runs the drawing pass alone through Frame() and then reads
// what it left: the group table and instance vectors held by the crowd owner, and the commands in
// the global DrawList. Each type has its own material and each level of detail its own mesh, so a
// draw's material tells the type and its mesh tells the level.
class CrowdDrawTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::GameObject* cam = eng::CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(Vec3(0, 50, 0));  // far from everyone: level of detail 1
        em = MakeEntityManager([this](EntityManager& m) {
            // The two levels of a type share one material and the three types share the two
            // meshes; DrawsOf and the mesh checks below rely on this split.
            for (int t = 0; t < 3; ++t)
                for (int l = 0; l < MAX_LOD_LEVELS; ++l) {
                    m.entityConfigs[t].lods[l].meshAsset = &lodMesh[l];
                    m.entityConfigs[t].lods[l].materialAsset = &typeMat[t];
                }
            m.quadMesh = &quad;
            m._hitRingMaterial = &ringMat;
            m._shadowQuadMesh = &quad;
            m._shadowMaterial = &shadowMat;
        });
    }
    void Spawn(int slot, uint8_t type, Vec3 at, uint8_t lod) {
        em->SpawnEntity(slot, type, 1, at, EntityState::Idle);
        // Written after SpawnEntity so that the level the test wants is the one the drawing pass
        // reads; 255 stands for culled.
        em->GetPool()[slot].currentLod = lod;
    }
    // Draws this frame with `mat`.
    std::vector<const eng::DrawCommand*> DrawsOf(const eng::Material* mat) const {
        // The pointers lead into the DrawList itself, so they must be used before the next Frame()
        // clears it.
        std::vector<const eng::DrawCommand*> out;
        for (int i = 0; i < DrawList::count(); ++i)
            if (DrawList::at(i).material == mat) out.push_back(&DrawList::at(i));
        return out;
    }
    // The drawing pass of one 1/60 s frame, with the levels of detail the test set.
    void Frame() {
        // The list is emptied first, so counts cover one frame only. The decision tick is not
        // called here, so states and animation times stay as the test set them.
        DrawList::Clear();
        EntityManagerTestAccess::DrawCrowd(*em, 1.0f / 60.0f);
    }

    // The meshes are empty because only their addresses are compared.
    eng::Mesh lodMesh[2] = {{"lod0", {}, {}, {}, {}, {}, {}}, {"lod1", {}, {}, {}, {}, {}, {}}};
    eng::Mesh quad{"quad", {}, {}, {}, {}, {}, {}};
    eng::Material typeMat[3] = {
        {"t0", "crowd", eng::WHITE}, {"t1", "crowd", eng::WHITE}, {"t2", "crowd", eng::WHITE}};
    eng::Material ringMat{"ring", "ring", eng::WHITE};
    eng::Material shadowMat{"shadow", "shadow", eng::WHITE};
    EntityManager* em = nullptr;
};

// Five spawns leave four instances, as slot 8 is culled. An offset is the sum of the counts before
// it: (0,0) holds one, so (1,1) starts at 1, (2,0) at 2 and (2,1) at 3. Slots 6 and 4 therefore
// land at indices 2 and 3, against their spawn order.
TEST_F(CrowdDrawTest, GroupsAreLaidOutTypeMajorLevelMinorAndTypeZeroIsNotDrawn) {
    Spawn(4, 2, Vec3(1, 0, 1), 1);
    Spawn(5, 1, Vec3(2, 0, 2), 1);
    Spawn(6, 2, Vec3(3, 0, 3), 0);
    Spawn(7, 0, Vec3(4, 0, 4), 0);    // the player's type among the crowd
    Spawn(8, 1, Vec3(5, 0, 5), 255);  // culled
    Frame();

    EXPECT_EQ(em->groupCount(0, 0), 1);
    EXPECT_EQ(em->groupOffset(1, 1), 1);
    EXPECT_EQ(em->groupOffset(2, 0), 2);
    EXPECT_EQ(em->groupOffset(2, 1), 3);
    // Same type, level 0 before level 1, in consecutive indices.
    EXPECT_EQ(em->instancePosRot()[2], Vec4(3, 0, 3, em->GetPool()[6].rotY));
    EXPECT_EQ(em->instancePosRot()[3], Vec4(1, 0, 1, em->GetPool()[4].rotY));

    EXPECT_TRUE(DrawsOf(&typeMat[0]).empty());
    ASSERT_EQ(DrawsOf(&typeMat[1]).size(), 1u);
    ASSERT_EQ(DrawsOf(&typeMat[2]).size(), 2u);
    int32_t base = -1;
    // The second draw of type 2 has to carry its group's offset, 3, as its base instance; with 0
    // it would point at the start of the shared arrays, at another group's instances.
    EXPECT_TRUE(DrawsOf(&typeMat[2])[1]->GetInt(EntityManager::BaseInstanceID, base));
    EXPECT_EQ(base, 3);
    EXPECT_EQ(DrawsOf(&typeMat[2])[1]->mesh, &lodMesh[1]);
    EXPECT_TRUE(DrawsOf(&typeMat[2])[0]->castShadows);
    const auto shadows = DrawsOf(&shadowMat);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0]->instanceCount, 4);  // every drawn instance, type 0 too
    // At most 2 × (types − 1) crowd draws, one shadow draw.
    EXPECT_LE(DrawsOf(&typeMat[1]).size() + DrawsOf(&typeMat[2]).size(), 4u);
}

// A type with look variants draws one group per variant its slots wear, each with that
// variant's mesh for the level of detail, and packs each slot's size into its heading lane;
// the looks are a function of the slot alone and draw nothing from the random stream.
TEST_F(CrowdDrawTest, LookVariantsDrawOneGroupPerVariantWithEachSlotsSize) {
    eng::Mesh variantMesh[3][2];
    EntityConfigSO& type = em->entityConfigs[2];
    type.lookSizeSteps = 5;
    for (auto& meshes : variantMesh) {
        LookVariant v;
        for (int l = 0; l < MAX_LOD_LEVELS; ++l) v.meshAssets[l] = &meshes[l];
        type.lookVariants.push_back(v);
    }
    const eng::Random::State before = eng::Random::GetState();
    int wearing[3] = {};
    for (int slot = 2; slot < 14; ++slot) {
        Spawn(slot, 2, Vec3(static_cast<float>(slot), 0, 0), 1);
        em->GetPool()[slot].rotY = -30.0f;
        ++wearing[em->slotLook(slot).variant % 3];
    }
    const eng::Random::State afterSpawns = eng::Random::GetState();
    Frame();
    const eng::Random::State afterDrawing = eng::Random::GetState();
    EXPECT_EQ(std::memcmp(&afterSpawns, &afterDrawing, sizeof afterSpawns), 0);
    EXPECT_NE(std::memcmp(&before, &afterSpawns, sizeof before), 0);  // spawning draws, drawing not

    const auto draws = DrawsOf(&typeMat[2]);
    ASSERT_EQ(draws.size(), 3u);  // every variant is worn, all at level of detail 1
    for (const eng::DrawCommand* d : draws) {
        int v = 0;
        while (v < 3 && d->mesh != &variantMesh[v][1]) ++v;
        ASSERT_LT(v, 3);
        EXPECT_EQ(d->instanceCount, wearing[v]);
    }
    EXPECT_EQ(em->groupCount(2, 1), 12);
    for (int g = 0; g < 12; ++g) {
        const float w = em->instancePosRot()[g].w;
        const float turns = std::floor(w / 360.0f);
        const float heading = w - 360.0f * (turns >= eng::CrowdLook::SIZE_CODE_FIRST ? turns : 0);
        EXPECT_NEAR(heading, 330.0f, 1e-3f);
        if (turns >= eng::CrowdLook::SIZE_CODE_FIRST) {
            EXPECT_LE(std::abs(turns - eng::CrowdLook::SIZE_CODE_ZERO), 5.0f);
        }
    }
}

// Any run of MAX_LOOK_VARIANTS slots wears every look once, whatever the seed; sizes spread over
// the whole range and stay inside it.
TEST(CrowdLooks, NeighbouringSlotsDifferAndSizesSpanTheirRange) {
    for (uint32_t seed : {0u, 1u, 77u, 0xDEADBEEFu}) {
        SlotLook looks[MAX_ENTITIES];
        DrawSlotLooks(seed, looks, MAX_ENTITIES);
        for (int first = 0; first + MAX_LOOK_VARIANTS <= MAX_ENTITIES; first += 3) {
            bool seen[MAX_LOOK_VARIANTS] = {};
            for (int k = first; k < first + MAX_LOOK_VARIANTS; ++k) seen[looks[k].variant] = true;
            for (bool s : seen) EXPECT_TRUE(s) << seed << " " << first;
        }
        int lowest = 99, highest = -99;
        for (const SlotLook& l : looks) {
            lowest = std::min(lowest, SizeStepOf(l, 5));
            highest = std::max(highest, SizeStepOf(l, 5));
            EXPECT_EQ(SizeStepOf(l, 0), 0);
        }
        EXPECT_EQ(lowest, -5) << seed;
        EXPECT_EQ(highest, 5) << seed;
    }
}

TEST_F(CrowdDrawTest, TheAnimationVectorCarriesPhaseAtlasAndPackedTint) {
    Spawn(3, 1, Vec3(0.0f), 1);
    HotData& h = em->GetPool()[3];
    h.animTime = 2.5f;  // idle of type 1 lasts 2 s: phase 0.25
    // Four different bytes show the packing order: the first goes into the lowest byte and the
    // fourth, alpha, into the highest, which gives 0x281E140A.
    h.tint = {10, 20, 30, 40};
    Frame();
    const Vec4 a = em->instanceAnimData()[0];
    EXPECT_NEAR(a.x, 0.25f, 1e-6f);
    EXPECT_EQ(a.y, 11.0f);
    EXPECT_EQ(a.z, 0.5f);
    // The tint travels as the raw bits of a float, so it is copied out and compared as an integer.
    // Some tints, such as all 255, form a NaN, which would never compare equal as a float.
    uint32_t bits;
    std::memcpy(&bits, &a.w, sizeof bits);
    EXPECT_EQ(bits, 10u | 20u << 8 | 30u << 16 | 40u << 24);
}

// The expected alphas fit 255 × 1.2 × (1 − t), with the factor held within 0 and 1 and the result
// cut to a whole number: 0.5 s gives 0.6 and 153, 0.9 s gives 0.12 and 30, while 0.1 s is still
// opaque.
TEST_F(CrowdDrawTest, ADeadEntityFadesOutOverASecond) {
    struct Case {
        float animTime;
        uint32_t alpha;
    };
    for (const Case c : {Case{0.1f, 255}, Case{0.5f, 153}, Case{0.9f, 30}, Case{1.5f, 0}}) {
        Spawn(3, 1, Vec3(0.0f), 1);
        em->SetState(3, EntityState::Dead);
        HotData& h = em->GetPool()[3];
        h.tint = {255, 255, 255, 255};
        // Set after SetState, so that the time of this case is the one the pass reads.
        h.animTime = c.animTime;
        Frame();
        uint32_t bits;
        std::memcpy(&bits, &em->instanceAnimData()[0].w, sizeof bits);
        EXPECT_EQ(bits >> 24, c.alpha) << c.animTime;
    }
}

TEST_F(CrowdDrawTest, NoLiveEnemiesDrawNoCrowdAndNoShadowButRingsStillRun) {
    em->SpawnHitRing(Vec3(1, 1, 1));
    Frame();
    EXPECT_TRUE(DrawsOf(&typeMat[1]).empty());
    EXPECT_TRUE(DrawsOf(&shadowMat).empty());
    ASSERT_EQ(DrawsOf(&ringMat).size(), 1u);
    // The ring is aged before it is drawn, so its first frame already shows one step, as a
    // fraction of its whole duration.
    EXPECT_NEAR(em->hitRingData()[0].w, (1.0f / 60.0f) / HIT_RING_DURATION, 1e-5f);
}

// New rings take the records after the expired ones instead of starting again at 0, so two live
// rings in records 3 and 4 need a draw of five instances. The three dead records inside that range
// carry 2, beyond any live fraction.
TEST_F(CrowdDrawTest, RingsAgeOutAfterTheirDurationAndHiddenOnesCarryTwo) {
    em->SpawnHitRing(Vec3(0, 1, 0));  // ring 0
    em->SpawnHitRing(Vec3(1, 1, 0));  // ring 1, retired below
    em->SpawnHitRing(Vec3(2, 1, 0));  // ring 2
    Frame();
    // Let ring 1 run out: nine frames of 1/60 s pass 0.15 s.
    for (int i = 0; i < 9; ++i) Frame();
    EXPECT_TRUE(DrawsOf(&ringMat).empty());
    em->SpawnHitRing(Vec3(3, 1, 0));  // ring 3
    em->SpawnHitRing(Vec3(4, 1, 0));  // ring 4
    Frame();
    const auto rings = DrawsOf(&ringMat);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]->instanceCount, 5);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(em->hitRingData()[k].w, 2.0f) << k;
    EXPECT_LT(em->hitRingData()[3].w, 1.0f);
}

TEST_F(CrowdDrawTest, WithoutACameraNothingIsDrawn) {
    eng::Destroy(eng::FindWithTag("MainCamera"));
    RunFrames(1);
    eng::test::ResetEngine();
    // Only this owner is used from here on; the fixture's em was made before the engine was reset.
    EntityManager* lone = MakeEntityManager();
    lone->SpawnEntity(3, 1, 1, Vec3(0.0f), EntityState::Idle);
    lone->SpawnHitRing(Vec3(0.0f));
    DrawList::Clear();
    EntityManagerTestAccess::DrawCrowd(*lone, 1.0f / 60.0f);
    EXPECT_EQ(DrawList::count(), 0);
}

TEST_F(CrowdDrawTest, AHurtEnemyFlashesWhiteBrieflyAndANewOccupantDoesNot) {
    Spawn(3, 1, Vec3(0.0f), 1);
    HotData& h = em->GetPool()[3];
    h.animTime = 0.5f;  // phase 0.25
    // This frame gives the pass a health value to compare with; the flash below comes from the
    // drop seen between two frames, with no call that reports a hit.
    Frame();
    EXPECT_LT(em->instanceAnimData()[0].x, 1.0f) << "unhurt: no flash";

    em->GetDataPool()[3].health -= 1.0f;
    Frame();
    // The flash is added to the phase in whole steps, so x at 1 or more means flashing and the
    // fraction is still the phase.
    const float steps = eng::CrowdLook::HIT_FLASH_STEPS;
    EXPECT_NEAR(em->instanceAnimData()[0].x, 0.25f + steps, 1e-4f) << "full flash at the hit";
    EXPECT_GT(em->hitFlashLeft(3), 0.0f);
    // Starts at 1 for the frame just checked. The cap of 60 ends the loop even if the flash never
    // fades.
    int frames = 1;
    while (em->instanceAnimData()[0].x >= 1.0f && frames < 60) Frame(), ++frames;
    const float flashed = (frames - 1) / 60.0f;  // the last frame run shows no flash
    EXPECT_NEAR(flashed, EntityManager::HIT_FLASH_DURATION, 1.5f / 60.0f);
    EXPECT_NEAR(em->instanceAnimData()[0].x, 0.25f, 1e-4f) << "the phase itself is untouched";

    // A slot emptied and spawned again (health up) starts without a flash.
    em->GetDataPool()[3].health -= 5.0f;
    // The slot is emptied before the last loss of health is drawn, so that loss must not show up
    // on the next occupant.
    em->GetPool()[3].state = EntityState::Inactive;
    Frame();
    Spawn(3, 1, Vec3(0.0f), 1);
    Frame();
    EXPECT_EQ(em->hitFlashLeft(3), 0.0f);
    EXPECT_LT(em->instanceAnimData()[0].x, 1.0f);
}

TEST_F(CrowdDrawTest, OnlyTheNearLevelOfDetailAsksForAnOutline) {
    Spawn(3, 1, Vec3(0.0f), 0);
    Spawn(4, 1, Vec3(1.0f), 1);
    Frame();
    const auto draws = DrawsOf(&typeMat[1]);
    ASSERT_EQ(draws.size(), 2u);
    const int32_t width = eng::PropertyToID("_Outline_Width");
    for (const eng::DrawCommand* d : draws) {
        // A draw that does not set the width keeps -1 and fails either check, so the far level has
        // to send an explicit 0.
        float w = -1;
        for (int k = 0; k < d->scalarCount; ++k)
            if (d->scalars[k].id == width) w = d->scalars[k].f;
        if (d->mesh == &lodMesh[0])
            EXPECT_GT(w, 0.0f);
        else
            EXPECT_EQ(w, 0.0f);
    }
}

// Marking walks the whole tree under the player's transform on each frame: the first renderer is
// on a child, and the later one on a grandchild that did not exist when the first frame ran.
TEST_F(CrowdDrawTest, ThePlayersRenderersAreMarkedForTheSilhouetteAndOthersAreNot) {
    eng::GameObject* player = eng::CreateGameObject("Player");
    eng::GameObject* arm = eng::CreateGameObject("Arm", &player->transform());
    auto* body = arm->AddComponent<eng::MeshRenderer>();
    auto* prop = eng::CreateGameObject("Prop")->AddComponent<eng::MeshRenderer>();
    em->_pt = &player->transform();
    Frame();
    EXPECT_TRUE(body->silhouette);
    EXPECT_FALSE(prop->silhouette);
    // A look put on later (a renderer added under her) is marked on the next frame.
    auto* hair =
        eng::CreateGameObject("Hair", &arm->transform())->AddComponent<eng::MeshRenderer>();
    Frame();
    EXPECT_TRUE(hair->silhouette);
}

}  // namespace
}  // namespace game

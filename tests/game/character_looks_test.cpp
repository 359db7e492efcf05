// character_looks_test.cpp — the characters' meshes: the crowd's triangle budgets, closed
// outward-facing shapes, and scene characters drawn one renderer per bone with a material per
// colour.
//
// The crowd draws hundreds of each type every frame: the near level of every shipped type (and
// of each student look and the rival) stays within 1,000 triangles and the far level within
// half of that. Every face of every look points
// away from the middle of its part (a face turned inward shows as a hole under the outline).
// A scene figure wears the look one renderer per bone, its stand-in hair apart, hidden once she
// is dressed.
#include "content/characters/character_looks.h"  // Required for: CharacterLook, ProtagonistLook

#include <gtest/gtest.h>

#include <set>

#include "content/characters/body_parts.h"         // Required for: BodyPart, PartOutput, PartShape
#include "content/characters/character_builder.h"  // Required for: STAND_IN_SUFFIX, AttachLook
#include "content/characters/humanoid.h"  // Required for: BONE_PREFIX, Bone, BuildHumanoidSkeleton
#include "content/characters/protagonist_look.h"  // Required for: DressProtagonist
#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets, Assets
#include "content/levels/school_looks.h"  // Required for: RivalLook
#include "content/placeholder_art.h"      // Required for: BoxMesh, ResolveCrowdArt
#include "engine/render/animation_texture.h"  // Required for: AnimationTextures
#include "engine/render/mesh_renderer.h"      // Required for: MeshRenderer
#include "engine/scene/game_object.h"         // Required for: GameObject, CreateGameObject
#include "game_fixture.h"                     // Required for: GameTest

namespace content {
namespace {

using eng::Vec3;

size_t Triangles(const eng::Mesh& m) {
    return m.indices.size() / 3;
}

class CharacterLooksTest : public game::GameTest {
protected:
    void TearDown() override {
        eng::AnimationTextures::Clear();
        GameTest::TearDown();
    }
};

TEST_F(CharacterLooksTest, EveryCrowdTypeKeepsItsTriangleBudgetAtBothLevels) {
    std::string error;
    ASSERT_TRUE(LoadGameAssets(DefaultAssetDir(), error)) << error;
    std::vector<game::EntityConfigSO> types = Assets().entityTypes;
    ResolveCrowdArt(types);
    ASSERT_FALSE(types.empty());
    for (const game::EntityConfigSO& type : types) {
        ASSERT_NE(type.lods[0].meshAsset, &BoxMesh()) << type.name;
        const eng::Mesh& near = *type.lods[0].meshAsset;
        const eng::Mesh& far = *type.lods[1].meshAsset;
        EXPECT_LE(Triangles(near), 1000u) << type.name << " " << near.name;
        EXPECT_LE(Triangles(far), 500u) << type.name << " " << far.name;
        // Shaped, not a handful of boxes.
        EXPECT_GT(Triangles(near), 300u) << type.name << " " << near.name;
    }
    // The school's students in each of their looks, and the rival.
    std::vector<const CharacterLook*> school = {&RivalLook()};
    for (int v = 0; v < STUDENT_LOOK_VARIANTS; ++v) school.push_back(&StudentVariantLook(v));
    for (const CharacterLook* look : school) {
        EXPECT_LE(Triangles(CrowdMesh(*look, 0)), 1000u) << look->name;
        EXPECT_LE(Triangles(CrowdMesh(*look, 1)), 500u) << look->name;
    }
}

TEST_F(CharacterLooksTest, EveryFaceOfEveryLookPointsOutOfItsPart) {
    std::vector<const CharacterLook*> looks = {&ProtagonistLook(), &EnemyLook(), &BossLook(),
                                               &StrawDummyLook(),  &SwordLook(), &RivalLook()};
    for (int v = 0; v < STUDENT_LOOK_VARIANTS; ++v) looks.push_back(&StudentVariantLook(v));
    for (const CharacterLook* look : looks) {
        for (size_t i = 0; i < look->parts.size(); ++i) {
            const BodyPart& part = look->parts[i];
            SCOPED_TRACE(std::string(look->name) + " part " + std::to_string(i) + " on " +
                         part.bone);
            for (bool farLevel : {false, true}) {
                eng::Mesh m;
                PartOutput out;
                out.farLevel = farLevel;
                AppendPart(m, part, out);
                ASSERT_GT(Triangles(m), 0u);
                const Vec3 mid =
                    part.shape == PartShape::Ellipsoid ? part.from : 0.5f * (part.from + part.to);
                for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                               c = m.positions[m.indices[t + 2]];
                    const Vec3 n = glm::cross(b - a, c - a);
                    // Wound counter-clockwise from outside, and the stored normal agrees.
                    EXPECT_GE(glm::dot(n, (a + b + c) / 3.0f - mid), -1e-7f);
                    EXPECT_GT(glm::dot(n, m.normals[m.indices[t]]), 0.0f);
                }
            }
        }
    }
}

TEST_F(CharacterLooksTest, ASceneCharacterHasOneRendererPerBoneAndAMaterialPerColour) {
    eng::GameObject* figure = eng::CreateGameObject("Figure");
    BuildHumanoidSkeleton(figure->transform());
    const std::vector<eng::GameObject*> parts = AttachLook(figure->transform(), ProtagonistLook());
    std::set<std::string> bonesWithParts, bonesWithStandIns;
    size_t sceneParts = 0;
    for (const BodyPart& p : ProtagonistLook().parts) {
        if (!(p.lods & LOD_NEAR)) continue;
        (p.lods & LOD_STAND_IN ? bonesWithStandIns : bonesWithParts).insert(p.bone);
        ++sceneParts;
    }
    ASSERT_FALSE(bonesWithStandIns.empty()) << "her look has stand-in hair";
    EXPECT_EQ(parts.size(), bonesWithParts.size() + bonesWithStandIns.size());
    size_t drawnTriangles = 0;
    for (eng::GameObject* o : parts) {
        SCOPED_TRACE(o->name);
        ASSERT_NE(o->transform().parent(), nullptr);
        const std::string bone = o->transform().parent()->gameObject()->name;
        EXPECT_EQ(bone.rfind(BONE_PREFIX, 0), 0u) << "hangs on a bone";
        auto* r = o->GetComponent<eng::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->slotCount(), static_cast<int>(r->mesh->subMeshes.size()));
        uint32_t next = 0;
        for (int s = 0; s < r->slotCount(); ++s) {
            const eng::SubMesh& sm = r->mesh->subMeshes[static_cast<size_t>(s)];
            EXPECT_EQ(sm.firstIndex, next) << "slots follow each other";
            EXPECT_GT(sm.indexCount, 0u);
            next = sm.firstIndex + sm.indexCount;
            // The slot's material is the colour of one of the bone's parts.
            const eng::Color c = r->GetMaterial(s)->color;
            bool found = false;
            for (const BodyPart& p : ProtagonistLook().parts)
                found = found || (bone == Bone(p.bone) && p.color.r == c.r && p.color.g == c.g &&
                                  p.color.b == c.b);
            EXPECT_TRUE(found) << "slot " << s;
        }
        EXPECT_EQ(next, r->mesh->indices.size());
        drawnTriangles += Triangles(*r->mesh);
    }
    EXPECT_LT(parts.size(), sceneParts) << "parts of a bone share a renderer";
    // Undressed, the figure shows everything the crowd's near mesh shows.
    EXPECT_EQ(drawnTriangles, Triangles(CrowdMesh(ProtagonistLook(), 0)));

    // Dressed, her hair variants replace the stand-in hair: those renderers alone are hidden.
    DressProtagonist(*figure);
    size_t hidden = 0;
    for (eng::GameObject* o : parts) {
        const bool standIn = o->name.find(STAND_IN_SUFFIX) != std::string::npos;
        EXPECT_EQ(o->activeSelf(), !standIn) << o->name;
        hidden += standIn ? 1 : 0;
    }
    EXPECT_EQ(hidden, bonesWithStandIns.size());
}

}  // namespace
}  // namespace content

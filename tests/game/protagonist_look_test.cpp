// protagonist_look_test.cpp — the protagonist dressed on the humanoid skeleton: faces with an
// eye slot, hair variants whose strands swing, skirt panels that make way for a lifted leg, the
// look rolled at the first frame and her height feeding her speed.
#include "content/characters/protagonist_look.h"  // Required for: DressProtagonist

#include <gtest/gtest.h>

#include <string>

#include "content/characters/fixed_move_speed.h"    // Required for: FixedMoveSpeed
#include "content/characters/humanoid.h"            // Required for: Bone, BuildHumanoidSkeleton
#include "content/characters/player_character.h"    // Required for: BuildPlayerCharacter
#include "engine/core/rotation.h"                   // Required for: AngleAxisDeg
#include "engine/core/string_id.h"                  // Required for: PropertyToID
#include "engine/render/mesh.h"                     // Required for: SubMesh, Mesh
#include "engine/render/mesh_renderer.h"            // Required for: MeshRenderer
#include "engine/scene/game_object.h"               // Required for: GameObject, CreateGameObject
#include "game/presentation/actor_customization.h"  // Required for: ActorAppearanceData
#include "game/presentation/simple_verlet_chain.h"  // Required for: SimpleVerletChain
#include "game/presentation/skirt_leg_helper.h"     // Required for: SkirtLegHelper
#include "game_fixture.h"                           // Required for: GameTest

namespace content {
namespace {

using eng::GameObject;
using eng::Transform;
using eng::Vec3;

// Dresses a bare humanoid skeleton with DressProtagonist and reads the result back from the scene
// tree, the meshes, the material slots and the components. Find searches depth first and returns
// the first object with exactly that name, or null, so a caller that dereferences the result
// relies on the name being there. The look is rolled during the first frame: tests of the rolled
// look run that frame before reading CurrentData, and the hair test runs it before applying looks
// of its own.
Transform* Find(Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (Transform* c : root.children())
        if (Transform* t = Find(*c, name)) return t;
    return nullptr;
}

class ProtagonistLookTest : public game::GameTest {
protected:
    GameObject* MakePlayer() {
        // Open until the return, so the skeleton and the speed component are both there when the
        // batch closes.
        eng::AwakeBatch batch;
        GameObject* p = eng::CreateGameObject("Player");
        BuildHumanoidSkeleton(p->transform());
        p->AddComponent<FixedMoveSpeed>();
        return p;
    }
    Transform* Bone(GameObject* p, const char* name) {
        // The qualification is needed: inside the class, plain Bone means this method, which hides
        // the namespace function that turns a short name into the skeleton's own.
        return Find(p->transform(), content::Bone(name));
    }
};

TEST_F(ProtagonistLookTest, TheHeadCarriesFacesWithASkinAnEyeAFeatureAndAnEyeWhiteSlot) {
    GameObject* player = MakePlayer();
    game::ActorCustomization* look = DressProtagonist(*player);
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(look->facesContainer, Find(*Bone(player, "Head"), "Faces")->gameObject());
    const auto& faces = look->facesContainer->transform().children();
    ASSERT_GE(faces.size(), 3u);
    std::vector<std::vector<Vec3>> features;  // slot 2's corners, face by face
    for (Transform* f : faces) {
        auto* r = f->gameObject()->GetComponent<eng::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // Stops the test here if the count is wrong, since subMeshes[2] is indexed further down.
        // The slots are skin, eyes, mouth with lashes, and eye whites, in that order.
        ASSERT_EQ(r->mesh->subMeshes.size(), 4u) << f->gameObject()->name;
        EXPECT_EQ(r->slotCount(), 4);
        EXPECT_NE(r->GetMaterial(1), r->GetMaterial(0)) << "the eyes have their own material";
        EXPECT_NE(r->GetMaterial(2), r->GetMaterial(0)) << "so do the mouth and the lashes";
        EXPECT_NE(r->GetMaterial(2), r->GetMaterial(1));
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_NE(r->GetMaterial(3), r->GetMaterial(slot)) << "the whites are white";
        // The slots follow each other and cover the mesh.
        uint32_t next = 0;
        // `next` carries the end of the previous slot. If slot 0 held 6 indices, slot 1 would have
        // to start at 6; a gap or overlap fails at once, and the check after the loop finds
        // indices left over at the end.
        for (const eng::SubMesh& sm : r->mesh->subMeshes) {
            EXPECT_EQ(sm.firstIndex, next);
            EXPECT_GT(sm.indexCount, 0u);
            EXPECT_EQ(sm.indexCount % 3, 0u);
            next = sm.firstIndex + sm.indexCount;
        }
        EXPECT_EQ(next, r->mesh->indices.size());
        // Plates face forward: each triangle winds counter-clockwise seen from the front, and
        // its normals point forward.
        const eng::Mesh& m = *r->mesh;
        // The sign of the cross product's z gives the winding: corners (0,0), (1,0), (0,1) yield
        // +1, and swapping two of them yields -1, a plate that faces backwards.
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       c = m.positions[m.indices[t + 2]];
            ASSERT_GT(glm::cross(b - a, c - a).z, 0.0f) << f->gameObject()->name << " " << t;
            ASSERT_GT(m.normals[m.indices[t]].z, 0.0f);
        }
        const eng::SubMesh& lines = m.subMeshes[2];
        std::vector<Vec3> corners;
        // Corners are looked up through the indices, so two faces with the same index pattern but
        // different shapes still compare as different.
        for (uint32_t i = lines.firstIndex; i < lines.firstIndex + lines.indexCount; ++i)
            corners.push_back(m.positions[m.indices[i]]);
        features.push_back(corners);
    }
    EXPECT_NE(faces[0]->gameObject()->GetComponent<eng::MeshRenderer>()->mesh,
              faces[1]->gameObject()->GetComponent<eng::MeshRenderer>()->mesh);
    for (size_t i = 1; i < features.size(); ++i)
        EXPECT_NE(features[i], features[0]) << "face " << i << " has its own eyes and mouth";
}

TEST_F(ProtagonistLookTest, TheFirstFrameShowsOneFaceOneHairAndTintsThem) {
    GameObject* player = MakePlayer();
    game::ActorCustomization* look = DressProtagonist(*player);
    ASSERT_NE(look, nullptr);
    ASSERT_GE(look->hairVariants.size(), 2u);
    RunFrames(1);
    // A reference to the component's own data, read after the roll so that it describes what is on
    // show.
    const game::ActorAppearanceData& d = look->CurrentData();

    int shownFaces = 0;
    const auto& faces = look->facesContainer->transform().children();
    for (Transform* f : faces) shownFaces += f->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shownFaces, 1);
    // faceIndex counts the container's children, so the order of the faces under it is part of the
    // contract.
    GameObject* face = faces[static_cast<size_t>(d.faceIndex)]->gameObject();
    ASSERT_TRUE(face->activeSelf());
    // Starts at a value that gives away a lookup which writes nothing.
    float hue = -1;
    const auto* r = face->GetComponent<eng::MeshRenderer>();
    // The block belongs to slot 1 alone, which lets the hue shift reach the eyes without tinting
    // the skin.
    ASSERT_NE(r->propertyBlock(1), nullptr);
    EXPECT_TRUE(r->propertyBlock(1)->GetFloat(eng::PropertyToID("_HueShift"), hue));
    EXPECT_EQ(hue, d.eyeHueShift);

    for (size_t i = 0; i < look->hairVariants.size(); ++i) {
        const game::HairVariant& v = look->hairVariants[i];
        const bool chosen = static_cast<int>(i) == d.hairIndex;
        EXPECT_EQ(v.meshObject->activeSelf(), chosen);
        EXPECT_EQ(v.physicsObject->activeSelf(), chosen);
        EXPECT_EQ(v.meshObject->transform().parent(), Bone(player, "Head"));
        // The `true` includes inactive objects; the variants not chosen have their physics
        // switched off and would otherwise seem to have no chain.
        EXPECT_NE(v.physicsObject->GetComponentInChildren<game::SimpleVerletChain>(true), nullptr);
    }
    std::vector<eng::MeshRenderer*> hair;
    look->hairVariants[static_cast<size_t>(d.hairIndex)].meshObject->GetComponentsInChildren(hair);
    ASSERT_GT(hair.size(), 2u);
    for (eng::MeshRenderer* h : hair) {
        int n = 0;
        // The colour is stored as a vector array, so the call returns a pointer to its first
        // element, or null if it was never set.
        const eng::Vec4* c = h->propertyBlock()->GetVectorArray(eng::PropertyToID("_Color"), &n);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(*c, eng::Vec4(d.hairColor.r, d.hairColor.g, d.hairColor.b, 1));
    }
    EXPECT_EQ(player->transform().localScale(), Vec3(d.heightScale));
    // The speed is 5 times the height scale: a scale of 0.7 gives 3.5.
    EXPECT_FLOAT_EQ(player->GetComponent<FixedMoveSpeed>()->CurrentMoveSpeed(),
                    5.0f * d.heightScale);
}

TEST_F(ProtagonistLookTest, EveryHairVariantsStrandsHangAndSwingWithTheHead) {
    GameObject* player = MakePlayer();
    game::ActorCustomization* look = DressProtagonist(*player);
    ASSERT_NE(look, nullptr);
    RunFrames(1);  // the first frame's roll
    for (size_t i = 0; i < look->hairVariants.size(); ++i) {
        game::ActorAppearanceData d;
        d.hairIndex = static_cast<int32_t>(i);
        // Switches to variant i, which also makes its physics object active, so the search below
        // finds its chains without asking for inactive ones.
        look->ApplyAppearance(d);
        std::vector<game::SimpleVerletChain*> chains;
        look->hairVariants[i].physicsObject->GetComponentsInChildren(chains);
        ASSERT_FALSE(chains.empty());
        RunFrames(90);  // settle
        for (game::SimpleVerletChain* c : chains) {
            Transform* bone = c->rootBone;
            // The chain component lives under the physics object, but the bones it moves must hang
            // under the mesh object, because the hair colour is applied to the renderers found
            // there.
            ASSERT_TRUE(bone->IsChildOf(&look->hairVariants[i].meshObject->transform()))
                << "the strand is tinted with its variant";
            // Follow the chain: every bone but the tip carries a visible part.
            int bones = 0;
            // Child 0 is the next bone and the last child is the visible part. With the two
            // swapped, the walk would step into a part and end too early.
            for (Transform* b = bone; b; b = b->childCount() ? b->GetChild(0) : nullptr) {
                ++bones;
                if (b->childCount()) {
                    Transform* part = b->GetChild(b->childCount() - 1);
                    EXPECT_NE(part->gameObject()->GetComponent<eng::MeshRenderer>(), nullptr);
                }
            }
            EXPECT_GE(bones, 4) << c->gameObject()->name;
        }
        // Turning the head swings the strand tips behind it.
        Transform* tip = chains[0]->rootBone;
        while (tip->childCount()) tip = tip->GetChild(0);
        // Taken after 90 frames of settling, so movement measured from here comes from the turn of
        // the head and not from the first drop.
        const Vec3 rest = tip->position();
        Bone(player, "Head")->SetLocalRotation(eng::AngleAxisDeg(40, Vec3(0, 1, 0)));
        RunFrames(1);
        const Vec3 dragged = tip->position();
        RunFrames(30);
        // A strand fixed rigidly to the head would already be in its final place after one frame,
        // and this distance would be zero.
        EXPECT_GT(glm::distance(dragged, tip->position()), 0.005f)
            << look->hairVariants[i].meshObject->name << ": the strand keeps swinging";
        // The tip must also end up away from its old place, which shows that it followed the head
        // and did not just wobble where it was.
        EXPECT_GT(glm::distance(rest, tip->position()), 0.01f);
        // Puts the head back and waits half a second, so the next variant does not start from a
        // turned head.
        Bone(player, "Head")->SetLocalRotation(eng::Quat(1, 0, 0, 0));
        RunFrames(30);
    }
}

TEST_F(ProtagonistLookTest, AFrontSkirtPanelMakesWayForItsLiftedLegOnly) {
    GameObject* player = MakePlayer();
    ASSERT_NE(DressProtagonist(*player), nullptr);
    Transform* left = Find(*Bone(player, "Hips"), "Skirt_Front_L");
    Transform* right = Find(*Bone(player, "Hips"), "Skirt_Front_R");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->gameObject()->GetComponent<game::SkirtLegHelper>()->legBone,
              Bone(player, "LeftUpLeg"));
    EXPECT_EQ(right->gameObject()->GetComponent<game::SkirtLegHelper>()->legBone,
              Bone(player, "RightUpLeg"));
    RunFrames(1);
    // Read after one frame, so that whatever the helpers do at the start is already part of the
    // rest position.
    const Vec3 restL = left->localPosition(), restR = right->localPosition();
    // A negative angle about X lifts the leg forward: a direction of (0, -1, 0) turned by -80
    // degrees becomes about (0, -0.17, 0.98).
    Bone(player, "LeftUpLeg")->SetLocalRotation(eng::AngleAxisDeg(-80, Vec3(1, 0, 0)));
    RunFrames(1);
    EXPECT_GT(left->localPosition().z, restL.z + 0.05f) << "pushed forward";
    // Exact equality, because a helper whose leg has not moved should leave its panel precisely
    // where it was.
    EXPECT_EQ(right->localPosition(), restR);
}

TEST_F(ProtagonistLookTest, ThePlayerCharactersSpeedLinkFollowsHerHeight) {
    eng::test::LogCapture log;  // the player view misses its crowd here
    GameObject* player = BuildPlayerCharacter(Vec3(0, 0, 0), layers.player);
    game::ActorCustomization* look = DressProtagonist(*player);
    ASSERT_NE(look, nullptr);
    RunFrames(120);  // animated: the chains and helpers run after the animator
    // No speed component is added here, so BuildPlayerCharacter has to bring one, and it must
    // agree with the look after two seconds of animation.
    EXPECT_FLOAT_EQ(player->GetComponent<FixedMoveSpeed>()->CurrentMoveSpeed(),
                    look->CurrentMoveSpeed());
    // The height is rolled, so the test checks a range: at 5 per unit of scale, 3.5 to 5.25 means
    // scales from 0.7 to 1.05.
    EXPECT_GE(look->CurrentMoveSpeed(), 3.5f);
    EXPECT_LE(look->CurrentMoveSpeed(), 5.25f);
}

TEST_F(ProtagonistLookTest, AFigureWithoutAHeadIsLeftUndressed) {
    eng::test::LogCapture log;
    GameObject* bare = eng::CreateGameObject("Bare");
    EXPECT_EQ(DressProtagonist(*bare), nullptr);
    // The missing head must be noticed before anything is attached, or a half-dressed figure would
    // be left behind.
    EXPECT_EQ(bare->transform().childCount(), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "DressProtagonist"), 1);
}

}  // namespace
}  // namespace content

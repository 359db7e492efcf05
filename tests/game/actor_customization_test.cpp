// actor_customization_test.cpp — faces and eye hue, hair variants and colour, height and speed,
// the palettes' jitter (seeded statistics), re-applying a stored look, missing pieces.
#include "game/presentation/actor_customization.h"  // Required for: ActorAppearanceData

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/characters/fixed_move_speed.h"  // Required for: FixedMoveSpeed
#include "engine/core/random.h"
#include "engine/core/string_id.h"        // Required for: PropertyToID
#include "engine/render/mesh_renderer.h"  // Required for: MeshRenderer
#include "game_fixture.h"                 // Required for: GameTest

namespace game {

// Checks how a stored or random look is put on a character: which face and hair show, their
// colours, its height and its speed. MakeActor builds the object tree and records its renderers,
// tests call ApplyAppearance or RandomizeAppearance, and ActiveFace, ActiveHair and HairColorOf
// read the result back from the scene. The access class forwards to the hair colour and eye hue
// generators, so the jitter can be sampled many times without rolling a whole look. The first
// frame rolls a random look, so tests that apply fixed values run no frame on that actor first.
class ActorCustomizationTestAccess {
public:
    static eng::Color HairColor(const ActorCustomization& a) { return a.GenerateRandomHairColor(); }
    static float EyeHue(const ActorCustomization& a) { return a.GenerateRandomEyeHue(); }
    static float EyeHueFromPreset(float preset, float jitter) {
        return ActorCustomization::EyeHueFromPreset(preset, jitter);
    }
};

namespace {

using eng::Color;
using eng::GameObject;
using eng::MeshRenderer;
using Access = ActorCustomizationTestAccess;

const int32_t HUE_SHIFT = eng::PropertyToID("_HueShift");
const int32_t COLOR = eng::PropertyToID("_Color");

struct Hsv {
    float h, s, v;
};
// Grey and black have no hue of their own: h stays 0 when the channels are equal, and the test on
// mx avoids dividing by zero for black.
Hsv ToHsv(const Color& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    float h = 0;
    if (d > 0) {
        // Each branch gives a position on a six-part circle by which channel is largest. In the
        // red part a negative value has to wrap: for (1, 0, 0.5), -0.5 + 6 = 5.5, and 5.5 / 6 =
        // 0.917.
        if (mx == c.r)
            h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
    }
    return {h / 6.0f, mx > 0 ? d / mx : 0.0f, mx};
}
// Takes the shorter way round the circle: 0.99 and 0.01 differ by 0.98 directly but by 0.02 across
// zero. Both hues must lie between 0 and 1.
float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 1.0f - d);
}

// Succeeds only if the renderer-wide block holds the colour as an array of exactly one vector;
// otherwise returns false and leaves out untouched.
bool HairColorOf(const MeshRenderer& r, Color& out) {
    const eng::MaterialPropertyBlock* b = r.propertyBlock();
    int n = 0;
    const eng::Vec4* v = b ? b->GetVectorArray(COLOR, &n) : nullptr;
    if (!v || n != 1) return false;
    out = {v->x, v->y, v->z, v->w};
    return true;
}

class ActorCustomizationTest : public GameTest {
protected:
    // A character with three faces (each a renderer), two hair variants (a visible mesh with a
    // renderer, an inactive strand renderer below it, and a physics object) and the component
    // wired to them.
    ActorCustomization* MakeActor(int faces = 3, int hairs = 2) {
        eng::AwakeBatch batch;
        root = eng::CreateGameObject("Girl");
        GameObject* container = eng::CreateGameObject("Faces", &root->transform());
        for (int i = 0; i < faces; ++i) {
            GameObject* f = eng::CreateGameObject("Face", &container->transform());
            faceRenderers.push_back(f->AddComponent<MeshRenderer>());
        }
        actor = root->AddComponent<ActorCustomization>();
        actor->facesContainer = container;
        for (int i = 0; i < hairs; ++i) {
            HairVariant v;
            v.meshObject = eng::CreateGameObject("Hair", &root->transform());
            v.physicsObject = eng::CreateGameObject("HairPhysics", &root->transform());
            GameObject* strand = eng::CreateGameObject("Strand", &v.meshObject->transform());
            // Inactive, to show that tinting reaches renderers on switched-off children too.
            strand->SetActive(false);
            hairRenderers.push_back(
                {v.meshObject->AddComponent<MeshRenderer>(), strand->AddComponent<MeshRenderer>()});
            actor->hairVariants.push_back(v);
        }
        return actor;
    }
    // Returns the index only when exactly one face is active. None or several both give -2, which
    // matches no expected index, so a test fails for either.
    int ActiveFace() const {
        int active = -1, count = 0;
        for (size_t i = 0; i < faceRenderers.size(); ++i)
            if (faceRenderers[i]->gameObject()->activeSelf()) {
                active = static_cast<int>(i);
                ++count;
            }
        return count == 1 ? active : -2;
    }
    int ActiveHair() const {
        int active = -1, count = 0;
        for (size_t i = 0; i < actor->hairVariants.size(); ++i) {
            const HairVariant& v = actor->hairVariants[i];
            // Mesh and physics of a variant must be switched together, so each call checks that as
            // well.
            EXPECT_EQ(v.meshObject->activeSelf(), v.physicsObject->activeSelf());
            if (v.meshObject->activeSelf()) {
                active = static_cast<int>(i);
                ++count;
            }
        }
        return count == 1 ? active : -2;
    }

    GameObject* root = nullptr;
    ActorCustomization* actor = nullptr;
    // Filled by MakeActor in the order of the container's children, so an index here is a face
    // index. MakeActor appends to both lists, so a test calls it once.
    std::vector<MeshRenderer*> faceRenderers;
    std::vector<std::vector<MeshRenderer*>> hairRenderers;
};

TEST_F(ActorCustomizationTest, AFaceIndexOutOfRangeIsClampedAndOnlyTheEyeSlotGetsTheHue) {
    MakeActor();
    struct Case {
        int32_t index;
        int shown;
    };
    for (const Case c : {Case{7, 2}, Case{-1, 0}, Case{1, 1}, Case{2, 2}}) {
        ActorAppearanceData d;
        d.faceIndex = c.index;
        d.eyeHueShift = 0.34f;
        actor->ApplyAppearance(d);
        EXPECT_EQ(ActiveFace(), c.shown) << "face index " << c.index;
        EXPECT_EQ(actor->CurrentData().faceIndex, c.index) << "the record keeps what was asked";
    }
    const MeshRenderer* shown = faceRenderers[2];
    float hue = 0;
    // The hue belongs to material slot 1. A block on slot 0 or on the whole renderer would reach
    // the skin as well, so both must be absent.
    ASSERT_NE(shown->propertyBlock(1), nullptr);
    EXPECT_TRUE(shown->propertyBlock(1)->GetFloat(HUE_SHIFT, hue));
    EXPECT_FLOAT_EQ(hue, 0.34f);
    EXPECT_EQ(shown->propertyBlock(0), nullptr) << "the skin slot is left alone";
    EXPECT_EQ(shown->propertyBlock(), nullptr);
}

TEST_F(ActorCustomizationTest, HeightScalesTheCharacterAndItsMoveSpeed) {
    MakeActor();
    auto* seam = root->AddComponent<content::FixedMoveSpeed>();
    EXPECT_FLOAT_EQ(seam->CurrentMoveSpeed(), 5.0f) << "unlinked: the base speed";
    // Until this link is set the component answers with the base 5; afterwards it reports the
    // actor's own 5 * height, such as 5 * 0.7 = 3.5.
    seam->source = actor;
    struct Case {
        float height, speed;
    };
    for (const Case c : {Case{0.7f, 3.5f}, Case{1.05f, 5.25f}, Case{1.0f, 5.0f}}) {
        ActorAppearanceData d;
        d.heightScale = c.height;
        actor->ApplyAppearance(d);
        EXPECT_FLOAT_EQ(actor->CurrentMoveSpeed(), c.speed) << "height " << c.height;
        EXPECT_FLOAT_EQ(seam->CurrentMoveSpeed(), c.speed) << "the crowd's link follows";
        EXPECT_EQ(root->transform().localScale(), eng::Vec3(c.height));
    }
}

TEST_F(ActorCustomizationTest, TheChosenHairIsShownAndTintedEvenOnInactiveParts) {
    MakeActor();
    ActorAppearanceData d;
    d.hairIndex = 5;  // clamped to the last variant
    d.hairColor = Color{0.2f, 0.4f, 0.6f, 1};
    actor->ApplyAppearance(d);
    EXPECT_EQ(ActiveHair(), 1);
    for (MeshRenderer* r : hairRenderers[1]) {
        Color c;
        ASSERT_TRUE(HairColorOf(*r, c));
        EXPECT_EQ(c, d.hairColor);
    }
    Color c;
    EXPECT_FALSE(HairColorOf(*hairRenderers[0][0], c)) << "the hidden variant is not written";
    d.hairIndex = -3;
    actor->ApplyAppearance(d);
    EXPECT_EQ(ActiveHair(), 0);
}

TEST_F(ActorCustomizationTest, TheFirstFrameRollsALookWithinItsRanges) {
    MakeActor();
    EXPECT_EQ(actor->CurrentData().heightScale, 1.0f) << "nothing before the first frame";
    RunFrames(1);
    const ActorAppearanceData& d = actor->CurrentData();
    EXPECT_GE(d.heightScale, 0.7f);
    EXPECT_LE(d.heightScale, 1.05f);
    EXPECT_EQ(ActiveFace(), d.faceIndex);
    EXPECT_EQ(ActiveHair(), d.hairIndex);
    EXPECT_FLOAT_EQ(actor->CurrentMoveSpeed(), 5.0f * d.heightScale);
    EXPECT_EQ(d.hairColor.a, 1.0f);
}

TEST_F(ActorCustomizationTest, RollsOverManySeedsReachEveryFaceAndHair) {
    MakeActor();
    int faces[3] = {}, hairs[2] = {};
    for (int i = 0; i < 300; ++i) {
        actor->RandomizeAppearance();
        // Uses the stored index directly, so a roll must already lie in range and not rely on the
        // clamp in ApplyAppearance.
        ++faces[actor->CurrentData().faceIndex];
        ++hairs[actor->CurrentData().hairIndex];
    }
    // With an even draw, 300 rolls give about 100 per face and 150 per hair; the limits leave room
    // for chance but catch an index that is never or rarely drawn.
    for (int n : faces) EXPECT_GT(n, 60);
    for (int n : hairs) EXPECT_GT(n, 100);
}

TEST_F(ActorCustomizationTest, AnEmptyHairPaletteDrawsFromTheWholeHueCircle) {
    MakeActor();
    actor->hairColorPresets.clear();
    int bins[6] = {};
    float minS = 1, maxS = 0, minV = 1, maxV = 0;
    const int N = 3000;
    for (int i = 0; i < N; ++i) {
        const Color c = Access::HairColor(*actor);
        ASSERT_EQ(c.a, 1.0f);
        const Hsv h = ToHsv(c);
        minS = std::min(minS, h.s), maxS = std::max(maxS, h.s);
        minV = std::min(minV, h.v), maxV = std::max(maxV, h.v);
        // The minimum keeps a hue that comes back as exactly 1 in the last bin.
        ++bins[std::min(5, static_cast<int>(h.h * 6))];
    }
    EXPECT_GE(minS, 0.25f - 1e-4f);
    EXPECT_LE(maxS, 0.75f + 1e-4f);
    EXPECT_GE(minV, 0.25f - 1e-4f);
    EXPECT_LE(maxV, 0.95f + 1e-4f);
    EXPECT_LT(minS, 0.27f) << "the whole saturation range is used";
    EXPECT_GT(maxS, 0.73f);
    EXPECT_LT(minV, 0.27f);
    EXPECT_GT(maxV, 0.93f);
    // An even spread puts 500 in each bin, and the bound is 500 - 150 = 350.
    for (int n : bins) EXPECT_GT(n, N / 6 - N / 20) << "hues spread round the circle";
}

TEST_F(ActorCustomizationTest, APaletteColourIsJitteredOnlyALittleInHsv) {
    MakeActor();
    const std::vector<Color> presets = DefaultHairColorPresets();
    ASSERT_EQ(presets.size(), 12u);
    EXPECT_EQ(presets[4], Color::FromBytes(140, 45, 56));
    EXPECT_EQ(presets[11], Color::FromBytes(58, 53, 63));
    std::vector<int> used(presets.size(), 0);
    for (int i = 0; i < 2000; ++i) {
        const Hsv got = ToHsv(Access::HairColor(*actor));
        // The preset it came from: within the jitter on all three channels.
        int from = -1;
        // If two presets are close enough to both match, the later one gets the count. The limits
        // are the jitter of 0.02 in hue and 0.05 in the others, plus 0.001 for rounding.
        for (size_t p = 0; p < presets.size(); ++p) {
            const Hsv base = ToHsv(presets[p]);
            if (HueDistance(got.h, base.h) <= 0.02f + 1e-3f &&
                std::fabs(got.s - base.s) <= 0.05f + 1e-3f &&
                std::fabs(got.v - base.v) <= 0.05f + 1e-3f)
                from = static_cast<int>(p);
        }
        ASSERT_GE(from, 0) << "draw " << i << " is near no preset";
        ++used[static_cast<size_t>(from)];
    }
    // 2000 draws over 12 presets average about 167 each.
    for (int n : used) EXPECT_GT(n, 50);
}

TEST_F(ActorCustomizationTest, EyeHuesWrapRoundZero) {
    EXPECT_NEAR(Access::EyeHueFromPreset(0.0f, -0.01f), 0.99f, 1e-6f);
    EXPECT_NEAR(Access::EyeHueFromPreset(0.9f, 0.015f), 0.915f, 1e-6f);
    EXPECT_NEAR(Access::EyeHueFromPreset(0.995f, 0.01f), 0.005f, 1e-5f);
    // -1e-9 + 1 rounds to exactly 1 in a float, so adding a full turn is not enough by itself to
    // keep the result below 1.
    EXPECT_LT(Access::EyeHueFromPreset(0.0f, -1e-9f), 1.0f) << "never 1 itself";

    MakeActor();
    actor->eyeHuePresets = {0.0f};
    int below = 0, above = 0;
    for (int i = 0; i < 1000; ++i) {
        const float h = Access::EyeHue(*actor);
        // From a preset of 0 the jitter of up to 0.015 either way can land in just two places: 0
        // to 0.015, or wrapped to 0.985 and up.
        ASSERT_TRUE((h >= 0 && h <= 0.015f + 1e-6f) || (h >= 0.985f - 1e-6f && h < 1.0f)) << h;
        (h > 0.5f ? above : below)++;
    }
    EXPECT_GT(above, 350) << "negative jitter wraps to the top of the circle";
    EXPECT_GT(below, 350);
    // With no presets the hue is drawn from the whole circle, so 1000 samples must come close to
    // both ends.
    actor->eyeHuePresets.clear();
    float lo = 1, hi = 0;
    for (int i = 0; i < 1000; ++i) {
        const float h = Access::EyeHue(*actor);
        lo = std::min(lo, h), hi = std::max(hi, h);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.02f);
    EXPECT_GT(hi, 0.98f);
}

TEST_F(ActorCustomizationTest, ReapplyingAStoredLookReproducesIt) {
    MakeActor();
    RunFrames(1);
    // Has to be a copy, because the rolls below overwrite the component's current data.
    const ActorAppearanceData stored = actor->CurrentData();
    const int face = ActiveFace(), hair = ActiveHair();
    Color hairColor;
    ASSERT_TRUE(HairColorOf(*hairRenderers[static_cast<size_t>(hair)][0], hairColor));
    float eyes = -1;
    faceRenderers[static_cast<size_t>(face)]->propertyBlock(1)->GetFloat(HUE_SHIFT, eyes);

    // Roll until the look differs in face and hair, then put the stored one back.
    for (int i = 0; i < 100; ++i) {
        actor->RandomizeAppearance();
        if (actor->CurrentData().faceIndex != stored.faceIndex &&
            actor->CurrentData().hairIndex != stored.hairIndex)
            break;
    }
    // Guards the test: if no roll had changed the face, putting the look back would prove nothing.
    ASSERT_NE(ActiveFace(), face);
    actor->ApplyAppearance(stored);
    EXPECT_EQ(ActiveFace(), face);
    EXPECT_EQ(ActiveHair(), hair);
    Color again;
    ASSERT_TRUE(HairColorOf(*hairRenderers[static_cast<size_t>(hair)][0], again));
    EXPECT_EQ(again, hairColor);
    float eyesAgain = -1;
    faceRenderers[static_cast<size_t>(face)]->propertyBlock(1)->GetFloat(HUE_SHIFT, eyesAgain);
    EXPECT_EQ(eyesAgain, eyes);
    EXPECT_EQ(root->transform().localScale(), eng::Vec3(stored.heightScale));
    EXPECT_FLOAT_EQ(actor->CurrentMoveSpeed(), 5.0f * stored.heightScale);
    EXPECT_EQ(actor->CurrentData().hairColor, stored.hairColor);
    EXPECT_EQ(actor->CurrentData().eyeHueShift, stored.eyeHueShift);
}

TEST_F(ActorCustomizationTest, MissingFacesHairAndRenderersAreSkipped) {
    eng::GameObject* bare = eng::CreateGameObject("Bare");
    auto* a = bare->AddComponent<ActorCustomization>();
    RunFrames(1);  // no faces, no hair: only height and speed
    EXPECT_EQ(a->CurrentData().faceIndex, 0);
    EXPECT_EQ(a->CurrentData().hairIndex, 0);
    EXPECT_FLOAT_EQ(a->CurrentMoveSpeed(), 5.0f * a->CurrentData().heightScale);

    // Stays open to the end of the test, so the second actor gets its look from the direct call
    // and not from a first frame.
    eng::AwakeBatch batch;
    GameObject* girl = eng::CreateGameObject("Girl");
    GameObject* faces = eng::CreateGameObject("Faces", &girl->transform());
    GameObject* plain = eng::CreateGameObject("PlainFace", &faces->transform());  // no renderer
    auto* b = girl->AddComponent<ActorCustomization>();
    b->facesContainer = faces;
    // The first variant has neither object and the second has only physics. Choosing index 0 must
    // pass over the nulls and still switch the second's physics off.
    b->hairVariants = {HairVariant{}, HairVariant{nullptr, eng::CreateGameObject("Phys")}};
    ActorAppearanceData d;
    d.hairIndex = 0;
    b->ApplyAppearance(d);
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_FALSE(b->hairVariants[1].physicsObject->activeSelf());
}

}  // namespace
}  // namespace game

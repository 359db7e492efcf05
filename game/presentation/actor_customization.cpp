// actor_customization.cpp — random looks, HSV jitter around palettes, applying a look.
#include "game/presentation/actor_customization.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"           // Required for: Random
#include "engine/core/string_id.h"        // Required for: PropertyToID
#include "engine/render/mesh_renderer.h"  // Required for: MeshRenderer
#include "engine/scene/game_object.h"

namespace game {

namespace {

// Rolls a look into a plain record, then applies that record to the scale, speed, face and hair.
// InitCache has to come first, since it collects the renderers and property ids used for applying;
// Awake runs it, and the randomize and apply steps run it themselves if it has not happened yet.
// Colours are varied as hue, saturation and value so that each can shift on its own, with hue
// counted as a fraction of a full turn. Face and hair share one property block, cleared before
// each use.
struct Hsv {
    float h, s, v;  // each 0..1
};

// The largest channel picks the third of the colour circle, and the difference of the other two
// gives the offset within it. For (0.2, 0.4, 1.0), d is 0.8 and blue leads, so h = 4 + (0.2 - 0.4)
// / 0.8 = 3.75, and a sixth of that is 0.625. Alpha is dropped.
Hsv RgbToHsv(const eng::Color& c) {
    const float maxC = std::max({c.r, c.g, c.b});
    const float minC = std::min({c.r, c.g, c.b});
    const float d = maxC - minC;
    Hsv out{0.0f, maxC > 0.0f ? d / maxC : 0.0f, maxC};
    // Greys have no hue, and going on would divide by zero; they keep hue 0.
    if (d <= 0.0f) return out;
    float h;
    if (maxC == c.r)
        h = (c.g - c.b) / d;
    else if (maxC == c.g)
        h = 2.0f + (c.b - c.r) / d;
    else
        h = 4.0f + (c.r - c.g) / d;
    h /= 6.0f;
    // Red leading with more blue than green gives a negative hue: (1, 0, 0.5) yields -0.083, which
    // becomes 0.917.
    out.h = h < 0.0f ? h + 1.0f : h;
    return out;
}

// Reverses RgbToHsv, with alpha set to 1. Hue 0.625, saturation 0.8, value 1 gives h6 = 3.75, so
// sector 3 and f = 0.75; p is 0.2 and q is 0.4, which returns (0.2, 0.4, 1.0).
eng::Color HsvToRgb(const Hsv& c) {
    const float h6 = (c.h - std::floor(c.h)) * 6.0f;
    // For a tiny negative hue the subtraction can round up to 1, making h6 equal 6. The cap keeps
    // it in the last sector with f = 1, which gives the same colour as hue 0.
    const int sector = std::min(static_cast<int>(h6), 5);
    const float f = h6 - static_cast<float>(sector);
    const float p = c.v * (1.0f - c.s);
    const float q = c.v * (1.0f - c.s * f);
    const float t = c.v * (1.0f - c.s * (1.0f - f));
    switch (sector) {
        case 0:
            return {c.v, t, p, 1.0f};
        case 1:
            return {q, c.v, p, 1.0f};
        case 2:
            return {p, c.v, t, 1.0f};
        case 3:
            return {p, q, c.v, 1.0f};
        case 4:
            return {t, p, c.v, 1.0f};
        default:
            return {c.v, p, q, 1.0f};
    }
}

// Into [0, 1): a value just below 0 wraps to just below 1, never to 1 itself.
float Wrap01(float x) {
    const float w = x - std::floor(x);
    // Adding 1 to something like -1e-9 rounds to exactly 1 in float, hence this second check.
    return w >= 1.0f ? 0.0f : w;
}

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

// A uniform index in [0, count), count > 0.
int32_t PickIndex(size_t count) {
    return eng::Random::IntInclusive(0, static_cast<int32_t>(count) - 1);
}

// Needs count > 0, because with 0 the upper bound would be -1, below the lower one; both callers
// return early on an empty list. Index 9 of 4 gives 3.
int32_t ClampIndex(int32_t index, size_t count) {
    return std::clamp(index, 0, static_cast<int32_t>(count) - 1);
}

}  // namespace

std::vector<eng::Color> DefaultHairColorPresets() {
    using eng::Color;
    return {Color::FromBytes(244, 239, 230), Color::FromBytes(243, 208, 138),
            Color::FromBytes(232, 155, 114), Color::FromBytes(200, 75, 49),
            Color::FromBytes(140, 45, 56),   Color::FromBytes(242, 166, 184),
            Color::FromBytes(185, 147, 214), Color::FromBytes(111, 168, 220),
            Color::FromBytes(59, 77, 122),   Color::FromBytes(118, 199, 183),
            Color::FromBytes(107, 76, 59),   Color::FromBytes(58, 53, 63)};
}

void ActorCustomization::Awake() {
    InitCache();
}

void ActorCustomization::Start() {
    // Replaces a look applied before Start.
    RandomizeAppearance();
}

void ActorCustomization::InitCache() {
    propBlock.Clear();
    hairColorPropId = eng::PropertyToID(hairColorProperty);
    eyeHuePropId = eng::PropertyToID(eyeHueProperty);

    faceMeshes.clear();
    faceRenderers.clear();
    if (facesContainer) {
        for (eng::Transform* child : facesContainer->transform().children()) {
            faceMeshes.push_back(child->gameObject());
            // A child without a renderer still gets an entry, a null one, so both lists share the
            // same index.
            faceRenderers.push_back(child->gameObject()->GetComponent<eng::MeshRenderer>());
        }
    }

    hairRenderers.clear();
    for (const HairVariant& variant : hairVariants) {
        // Added even when the variant has no mesh, so that position i here matches
        // hairVariants[i].
        hairRenderers.emplace_back();
        if (variant.meshObject)
            variant.meshObject->GetComponentsInChildren<eng::MeshRenderer>(hairRenderers.back(),
                                                                           true);
    }
    _hasCache = true;
}

void ActorCustomization::RandomizeAppearance() {
    if (!_hasCache) InitCache();
    ActorAppearanceData data;
    // Index 0 for an empty list is only a filler; the apply methods return before using it.
    data.faceIndex = faceMeshes.empty() ? 0 : PickIndex(faceMeshes.size());
    data.hairIndex = hairVariants.empty() ? 0 : PickIndex(hairVariants.size());
    data.heightScale = eng::Random::Range(minHeightScale, maxHeightScale);
    data.hairColor = GenerateRandomHairColor();
    data.eyeHueShift = GenerateRandomEyeHue();
    ApplyAppearance(data);
}

eng::Color ActorCustomization::GenerateRandomHairColor() const {
    if (hairColorPresets.empty()) {
        const float h = eng::Random::Range(0.0f, 1.0f);
        const float s = eng::Random::Range(0.25f, 0.75f);
        const float v = eng::Random::Range(0.25f, 0.95f);
        return HsvToRgb({h, s, v});
    }
    Hsv c = RgbToHsv(hairColorPresets[static_cast<size_t>(PickIndex(hairColorPresets.size()))]);
    // Hue is circular, so it wraps while saturation and value clamp: 0.01 - 0.02 becomes 0.99,
    // still a red.
    c.h = Wrap01(c.h + eng::Random::Range(-0.02f, 0.02f));
    c.s = Clamp01(c.s + eng::Random::Range(-0.05f, 0.05f));
    c.v = Clamp01(c.v + eng::Random::Range(-0.05f, 0.05f));
    return HsvToRgb(c);
}

float ActorCustomization::EyeHueFromPreset(float preset, float jitter) {
    return Wrap01(preset + jitter);
}

float ActorCustomization::GenerateRandomEyeHue() const {
    if (eyeHuePresets.empty()) return eng::Random::Range(0.0f, 1.0f);
    const float preset = eyeHuePresets[static_cast<size_t>(PickIndex(eyeHuePresets.size()))];
    return EyeHueFromPreset(preset, eng::Random::Range(-0.015f, 0.015f));
}

void ActorCustomization::ApplyAppearance(const ActorAppearanceData& data) {
    if (!_hasCache) InitCache();
    currentData = data;
    transform().SetLocalScale(eng::Vec3(data.heightScale));
    // Speed follows size: at scale 1.1 an actor moves 1.1 times as fast as baseMoveSpeed.
    _currentMoveSpeed = baseMoveSpeed * data.heightScale;
    ApplyFaceAndEyes(data.faceIndex, data.eyeHueShift);
    ApplyHair(data.hairIndex, data.hairColor);
}

void ActorCustomization::ApplyFaceAndEyes(int32_t index, float hueShift) {
    if (faceMeshes.empty()) return;
    // Only the local index is clamped; currentData keeps the number as it was passed in.
    index = ClampIndex(index, faceMeshes.size());
    for (size_t i = 0; i < faceMeshes.size(); ++i)
        if (faceMeshes[i]) faceMeshes[i]->SetActive(static_cast<int32_t>(i) == index);
    eng::MeshRenderer* r = faceRenderers[static_cast<size_t>(index)];
    if (!r) return;
    propBlock.Clear();
    propBlock.SetFloat(eyeHuePropId, hueShift);
    // The block goes to the eye material's slot alone, not to the renderer as a whole.
    r->SetPropertyBlock(propBlock, eyeMaterialIndex);
}

void ActorCustomization::ApplyHair(int32_t index, const eng::Color& color) {
    if (hairVariants.empty()) return;
    index = ClampIndex(index, hairVariants.size());
    // Visits every variant, not just the chosen one, so the previous hair and its physics object
    // are switched off.
    for (size_t i = 0; i < hairVariants.size(); ++i) {
        const bool chosen = static_cast<int32_t>(i) == index;
        if (hairVariants[i].meshObject) hairVariants[i].meshObject->SetActive(chosen);
        if (hairVariants[i].physicsObject) hairVariants[i].physicsObject->SetActive(chosen);
    }
    // The renderer lists date from InitCache, so a variant beyond them is shown but not coloured.
    if (static_cast<size_t>(index) >= hairRenderers.size()) return;  // variants added later
    propBlock.Clear();
    const eng::Vec4 rgba(color.r, color.g, color.b, color.a);
    propBlock.SetVectorArray(hairColorPropId, &rgba, 1);
    for (eng::MeshRenderer* r : hairRenderers[static_cast<size_t>(index)])
        if (r) r->SetPropertyBlock(propBlock);
}

}  // namespace game

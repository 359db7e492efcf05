// actor_customization.h — a random look for a character: face, eye hue, hair, colour, height.
//
// At its first frame the component picks one of the face meshes (the direct children of
// `facesContainer`) with an eye hue drawn around a preset, one of the hair variants (a visible
// mesh and its secondary-motion object) in a colour drawn around a palette, and a height between
// `minHeightScale` and `maxHeightScale`, which also sets the character's walking speed
// (`CurrentMoveSpeed`, read by the crowd for the player). Colours go through one reused property
// block into per-renderer overrides, so shared materials are never changed; the eye hue reaches
// only the face renderer's slot `eyeMaterialIndex`. The look is kept as an ActorAppearanceData
// record that ApplyAppearance can put on again. Configure the fields before the component wakes
// (inside an AwakeBatch, as prefab functions do): the cache is built then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"             // Required for: Color
#include "engine/render/property_block.h"  // Required for: MaterialPropertyBlock
#include "engine/scene/component.h"        // Required for: Component

namespace eng {
class GameObject;
class MeshRenderer;
}  // namespace eng

namespace game {

struct ActorAppearanceData {
    float heightScale = 1.0f;           // uniform scale of the character
    int32_t faceIndex = 0;              // which face mesh is shown
    int32_t hairIndex = 0;              // which hair variant is shown
    eng::Color hairColor = eng::WHITE;  // hair tint
    float eyeHueShift = 0.0f;           // the face's eye hue property, 0..1
};

struct HairVariant {
    eng::GameObject* meshObject = nullptr;     // the visible hair (may be absent)
    eng::GameObject* physicsObject = nullptr;  // its secondary-motion simulation (may be absent)
};

// The twelve hair colours the random colour is drawn around.
std::vector<eng::Color> DefaultHairColorPresets();

// What the crowd reads as the player's walking speed: her appearance, or a fixed stand-in on
// levels that roll no look.
class MoveSpeedSource {
public:
    virtual ~MoveSpeedSource() = default;
    virtual float CurrentMoveSpeed() const = 0;  // metres per second
};

class ActorCustomization : public eng::Component, public MoveSpeedSource {
public:
    float minHeightScale = 0.7f;                // lowest random height
    float maxHeightScale = 1.05f;               // highest random height
    float baseMoveSpeed = 5.0f;                 // move speed at height 1
    eng::GameObject* facesContainer = nullptr;  // its direct children are the face meshes
    int32_t eyeMaterialIndex = 1;               // face renderer slot that gets the eye hue
    std::string eyeHueProperty = "_HueShift";   // shader property of the eye hue
    std::vector<float> eyeHuePresets = {0.0f, 0.07f, 0.13f, 0.34f, 0.48f, 0.58f, 0.76f, 0.9f};
    std::vector<HairVariant> hairVariants;     // the hair choices
    std::string hairColorProperty = "_Color";  // shader property of the hair tint
    std::vector<eng::Color> hairColorPresets = DefaultHairColorPresets();

    // Draws a new random look and applies it.
    void RandomizeAppearance();
    // Applies `data` and makes it the current look.
    void ApplyAppearance(const ActorAppearanceData& data);

    const ActorAppearanceData& CurrentData() const { return currentData; }
    float CurrentMoveSpeed() const override { return _currentMoveSpeed; }

protected:
    void Awake() override;
    void Start() override;

private:
    friend class ActorCustomizationTestAccess;

    void InitCache();
    void ApplyFaceAndEyes(int32_t index, float hueShift);
    void ApplyHair(int32_t index, const eng::Color& color);
    eng::Color GenerateRandomHairColor() const;
    float GenerateRandomEyeHue() const;
    static float EyeHueFromPreset(float preset, float jitter);  // wrapped into [0, 1)

    ActorAppearanceData currentData;                             // the look last applied
    std::vector<eng::GameObject*> faceMeshes;                    // children of facesContainer
    std::vector<eng::MeshRenderer*> faceRenderers;               // per face (null: none)
    std::vector<std::vector<eng::MeshRenderer*>> hairRenderers;  // per variant, all below it
    eng::MaterialPropertyBlock propBlock;                        // reused for every write
    int32_t hairColorPropId = 0;                                 // PropertyToID(hairColorProperty)
    int32_t eyeHuePropId = 0;                                    // PropertyToID(eyeHueProperty)
    bool _hasCache = false;                                      // InitCache has run
    float _currentMoveSpeed = 5.0f;                              // baseMoveSpeed × applied height
};

}  // namespace game

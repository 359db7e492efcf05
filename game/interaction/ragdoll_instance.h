// ragdoll_instance.h — one pooled body: a humanoid skeleton with rigid bodies and joints.
//
// A template builder (content) makes it: the crowd's skeleton with its "rig:" bone names, rigid
// bodies, colliders and joints on the main bones, the body's look as parts riding on the bones
// (drawn while it moves) and the same look merged in the bind pose, each vertex carrying its
// bone and colour (baked at rest). Launching poses the bones like the entity's animation frame,
// tints the parts with the entity's packed value and throws every body with the blow's impulse.
// Baking freezes the current pose into a static mesh (drawn by the ragdoll manager with the
// crowd's shading) and switches all physics on the body off: joints, colliders and bodies leave
// the world, so a corpse at rest costs one draw and nothing in the physics step. Waking puts the
// physics back for dragging. Its bodies let character controllers through: lying, falling or
// dragged, a body never pushes or stops the player.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/mathf.h"       // Required for: Vec3, Vec4
#include "engine/render/mesh.h"      // Required for: Mesh, Material
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
struct AnimationClip;
class Collider;
class Joint;
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace eng

namespace game {

class RagdollInstance : public eng::Component {
public:
    static const int32_t PackedValueID;  // PropertyToID("_PackedValue")

    // Set by the template builder.
    std::vector<eng::MeshRenderer*> skinParts;     // the look's parts on the bones (moving body)
    const eng::Mesh* skinMesh = nullptr;           // the look merged in the bind pose (baking)
    std::vector<eng::Transform*> skinBones;        // the bone of each of skinMesh's bone indices
    std::vector<eng::Vec3> bindPositions;          // where each of those bones binds, root space
    const eng::Material* bakedMaterial = nullptr;  // the crowd's shading, without animation
    eng::Rigidbody* rootBone = nullptr;            // its position is the corpse's position

    int32_t ListIndex = -1;      // entry in the manager's corpse list
    int32_t EvidenceIndex = -1;  // the corpse's evidence record
    bool isHeld = false;         // in the player's hand: no rest check bakes it meanwhile

    bool IsBaked() const { return _isBaked; }
    float packedValue() const { return _packedValue; }
    // The root body's position (the instance's own when it has none).
    eng::Vec3 GetWorldPosition() const;

    // Physics on (the parts drawn, bodies, colliders and joints acting) or off (the baked mesh
    // drawn instead).
    void SetMode(bool physics);
    // Physics on, the bones posed like `clip` at `normalizedTime` (0..1; no clip: as they
    // are), the parts tinted by `packedValue` (a packed RGBA8 tint) and every body thrown.
    void LaunchRagdoll(const eng::AnimationClip* clip, float normalizedTime, float packedValue,
                       eng::Vec3 impactForce);
    // Records the position, freezes the pose into the baked mesh and switches physics off.
    void BakeToEvidence();
    // Back to physics with no spin, only when baked.
    void Unbake();

    const eng::Mesh& bakedMesh() const { return *_bakedMesh; }
    // Where the baked mesh stands: the instance's (x, y, z, heading) and the body's centre,
    // taken at the bake (a baked body does not move).
    const eng::Vec4& bakedPlacement() const { return _bakedPlacement; }
    const eng::Vec3& bakedCenter() const { return _bakedCenter; }
    const std::vector<eng::Rigidbody*>& bodies() const { return _rbs; }
    const std::vector<eng::Collider*>& colliders() const { return _cols; }
    const std::vector<eng::Joint*>& joints() const { return _joints; }

protected:
    void Awake() override;

private:
    void BakePose();
    void JoinPosedParts();
    void TintParts();

    std::vector<eng::Rigidbody*> _rbs;      // every body under the instance
    std::vector<eng::Collider*> _cols;      // every collider under it
    std::vector<eng::Joint*> _joints;       // every joint under it
    std::unique_ptr<eng::Mesh> _bakedMesh;  // overwritten at every bake
    eng::Vec4 _bakedPlacement{0.0f};        // (x, y, z, heading) of the instance at the bake
    eng::Vec3 _bakedCenter{0.0f};           // the root body's position at the bake
    float _packedValue = 0;                 // the tint it was launched with
    bool _isBaked = false;
};

}  // namespace game

// ragdoll_instance.cpp — posing, tinting, throwing, baking and waking one body.
#include "game/interaction/ragdoll_instance.h"

#include <cstring>

#include "engine/animation/animation_clip.h"   // Required for: AnimationClip, SampleClip
#include "engine/core/log.h"                   // Required for: Log
#include "engine/core/random.h"                // Required for: Random
#include "engine/core/string_id.h"             // Required for: PropertyToID
#include "engine/physics/collider.h"           // Required for: Collider
#include "engine/physics/joint.h"              // Required for: Joint
#include "engine/physics/rigidbody.h"          // Required for: Rigidbody, ForceMode
#include "engine/render/mesh_renderer.h"       // Required for: MeshRenderer
#include "engine/render/property_block.h"      // Required for: MaterialPropertyBlock
#include "engine/scene/game_object.h"          // Required for: GameObject
#include "engine/scene/transform.h"            // Required for: YawDeg
#include "game/crowd/entity_records.h"         // Required for: FloatUintUnion
#include "game/interaction/ragdoll_manager.h"  // Required for: RagdollManager

namespace game {

const int32_t RagdollInstance::PackedValueID = eng::PropertyToID("_PackedValue");

namespace {

const int32_t BASE_COLOR = eng::PropertyToID("_BaseColor");
constexpr float LAUNCH_SPIN = 10.0f;  // radians per second, at most, about each axis

eng::Vec4 UnpackTint(float packed) {
    FloatUintUnion u;
    u.f = packed;
    return eng::Vec4(static_cast<float>(u.ui & 255u), static_cast<float>((u.ui >> 8) & 255u),
                     static_cast<float>((u.ui >> 16) & 255u), static_cast<float>(u.ui >> 24)) /
           255.0f;
}

bool NameHas(const eng::GameObject* go, const char* word) {
    return go->name.find(word) != std::string::npos;
}

}  // namespace

void RagdollInstance::Awake() {
    _rbs.clear();
    _cols.clear();
    _joints.clear();
    gameObject()->GetComponentsInChildren(_rbs, true);
    gameObject()->GetComponentsInChildren(_cols, true);
    gameObject()->GetComponentsInChildren(_joints, true);
    // A body lies, falls and is dragged right at the player's feet: its parts keep to the floor,
    // walls and furniture but never push her capsule or stop her walking.
    for (eng::Rigidbody* rb : _rbs) rb->SetCollidesWithControllers(false);
    if (!rootBone) {
        for (eng::Rigidbody* rb : _rbs) {
            if (NameHas(rb->gameObject(), "Pelvis") || NameHas(rb->gameObject(), "Hips")) {
                rootBone = rb;
                break;
            }
        }
    }
    _bakedMesh = std::make_unique<eng::Mesh>();
    _bakedMesh->name = gameObject()->name + " (baked)";
}

eng::Vec3 RagdollInstance::GetWorldPosition() const {
    return rootBone ? rootBone->transform().position() : transform().position();
}

void RagdollInstance::SetMode(bool physics) {
    for (eng::MeshRenderer* part : skinParts)
        if (part) part->SetEnabled(physics);
    // Bodies come in before their colliders and joints, and leave after them: a collider left
    // without its body would stay behind as a static one.
    if (physics) {
        for (eng::Rigidbody* rb : _rbs) rb->SetEnabled(true);
        for (eng::Collider* c : _cols) c->SetEnabled(true);
        for (eng::Joint* j : _joints) j->SetEnabled(true);
    } else {
        for (eng::Joint* j : _joints) j->SetEnabled(false);
        for (eng::Collider* c : _cols) c->SetEnabled(false);
        for (eng::Rigidbody* rb : _rbs) rb->SetEnabled(false);
    }
    _isBaked = !physics;
}

void RagdollInstance::LaunchRagdoll(const eng::AnimationClip* clip, float normalizedTime,
                                    float packedValue, eng::Vec3 impactForce) {
    SetMode(true);
    if (clip) {
        eng::SampleClip(*clip, clip->length * normalizedTime, transform());
        JoinPosedParts();
    }
    _packedValue = packedValue;
    TintParts();
    for (eng::Rigidbody* rb : _rbs) {
        rb->AddForce(impactForce, eng::ForceMode::Impulse);
        const float r1 = eng::Random::Range(0.0f, 1.0f);
        const float r2 = eng::Random::Range(0.0f, 1.0f);
        const float r3 = eng::Random::Range(0.0f, 1.0f);
        rb->SetAngularVelocity(LAUNCH_SPIN * eng::Vec3(r1, r2, r3));
    }
}

// The clip also turns bones that carry no body (the neck, the lower spine), so a part's pivot
// can stand a few centimetres off its joint's pivot on the part above: each part, from the hips
// out, is moved onto its joint, so the body starts whole instead of snapping together.
void RagdollInstance::JoinPosedParts() {
    for (eng::Joint* j : _joints) {
        if (!j->connectedBody()) continue;
        eng::Transform& part = j->transform();
        part.SetPosition(part.position() + (j->PivotOnConnected() - j->PivotOnBody()));
    }
}

// Each part keeps its own colours, one for each of its material slots (a head's skin and its
// hair), multiplied by the tint as the crowd's shader multiplies them.
void RagdollInstance::TintParts() {
    const eng::Vec4 tint = UnpackTint(_packedValue);
    eng::MaterialPropertyBlock block;
    for (eng::MeshRenderer* part : skinParts) {
        if (!part) continue;
        for (int slot = 0; slot < part->slotCount(); ++slot) {
            const eng::Material* m = part->GetMaterial(slot);
            if (!m) continue;
            const eng::Color& c = m->color;
            const eng::Vec4 rgba(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a);
            block.Clear();
            part->GetPropertyBlock(block);  // the part's own overrides (its outline)
            block.SetVectorArray(BASE_COLOR, &rgba, 1);
            block.SetFloat(PackedValueID, _packedValue);
            part->SetPropertyBlock(block, slot);
        }
    }
}

void RagdollInstance::BakeToEvidence() {
    if (RagdollManager* m = RagdollManager::Instance()) m->UpdateRagdollPosition(this);
    BakePose();
    SetMode(false);
}

void RagdollInstance::Unbake() {
    if (!_isBaked) return;
    SetMode(true);
    for (eng::Rigidbody* rb : _rbs) {
        rb->SetVelocity(eng::Vec3(0.0f));  // it lay still: no drift left over from its fall
        rb->SetAngularVelocity(eng::Vec3(0.0f));
    }
}

// Skins the bind-pose mesh by the bones as they stand, into the instance's own space. The
// vertices go to a fresh array every time, so the renderer sees a new mesh and uploads it.
void RagdollInstance::BakePose() {
    eng::Mesh& out = *_bakedMesh;
    if (!skinMesh || skinBones.empty()) {
        eng::Log::ErrorOnce(
            "RagdollInstance: no skin mesh or bones to bake; the body is not drawn");
        return;
    }
    _bakedPlacement = eng::Vec4(transform().position(), eng::YawDeg(transform().rotation()));
    _bakedCenter = GetWorldPosition();
    const eng::Mat4 toRoot = transform().worldToLocalMatrix();
    std::vector<eng::Mat4> skin(skinBones.size(), eng::Mat4(1.0f));
    for (size_t b = 0; b < skinBones.size(); ++b) {
        if (!skinBones[b]) continue;
        const eng::Vec3 bind = b < bindPositions.size() ? bindPositions[b] : eng::Vec3(0.0f);
        skin[b] =
            toRoot * skinBones[b]->localToWorldMatrix() * glm::translate(eng::Mat4(1.0f), -bind);
    }
    const eng::Mesh& src = *skinMesh;
    std::vector<eng::Vec3> positions(src.positions.size());
    std::vector<eng::Vec3> normals(src.normals.size());
    for (size_t v = 0; v < src.positions.size(); ++v) {
        const size_t b = v < src.boneIndices.size() ? src.boneIndices[v] : 0;
        const eng::Mat4& m = b < skin.size() ? skin[b] : skin[0];
        positions[v] = eng::Vec3(m * eng::Vec4(src.positions[v], 1.0f));
        if (v < normals.size())
            normals[v] = glm::normalize(eng::Vec3(m * eng::Vec4(src.normals[v], 0.0f)));
    }
    out.positions.swap(positions);
    out.normals.swap(normals);
    out.uvs = src.uvs;
    out.indices = src.indices;
    out.boneIndices = src.boneIndices;
    out.subMeshes = src.subMeshes;
}

}  // namespace game

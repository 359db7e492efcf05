// ragdoll_manager.cpp — the pools, requests, the rest check, the corpse list and the baked
// bodies' draws.
#include "game/interaction/ragdoll_manager.h"

#include "engine/animation/animation_clip.h"  // Required for: AnimationClip
#include "engine/core/log.h"                  // Required for: Log
#include "engine/core/rotation.h"             // Required for: YawRotation
#include "engine/core/string_id.h"            // Required for: PropertyToID
#include "engine/physics/rigidbody.h"         // Required for: Rigidbody
#include "engine/render/draw_list.h"          // Required for: DrawList
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/crowd/crowd_looks.h"             // Required for: MAX_LOOK_VARIANTS
#include "game/crowd/entity_manager.h"          // Required for: EntityManager
#include "game/interaction/ragdoll_instance.h"  // Required for: RagdollInstance
#include "game/presentation/sound_manager.h"    // Required for: SoundManager

namespace game {

namespace {

// The first two name per-instance arrays filled once a frame; the third tells each draw which
// entry of them is its own.
const int32_t POS_ROT = eng::PropertyToID("_WebGLPosRotArray");
const int32_t ANIM_DATA = eng::PropertyToID("_WebGLAnimDataArray");
const int32_t BASE_INSTANCE = eng::PropertyToID("_BaseInstanceID");
constexpr float CORPSE_POWER = 1000;  // panic a body adds when noticed
constexpr float DRAW_BOUNDS = 4.0f;   // metres around a baked body

// One pool per type and look.
int32_t PoolKey(int32_t typeId, int32_t look) {
    // A look outside the range counts as look 0. Without that, look MAX_LOOK_VARIANTS of type 2
    // would give the key of type 3, look 0.
    return typeId * MAX_LOOK_VARIANTS + (look >= 0 && look < MAX_LOOK_VARIANTS ? look : 0);
}

// Null when no body is both active and enabled, as after a bake has switched them all off.
eng::Rigidbody* FirstActingBody(const RagdollInstance& r) {
    for (eng::Rigidbody* rb : r.bodies())
        if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace

void RagdollManager::Awake() {
    instance_ = this;  // the last one made takes the slot
    for (const RagdollPoolConfig& c : configs) {
        const int32_t key = PoolKey(c.typeId, c.look);
        // The builder has to be stored before the loop below, because CreateNewInstance looks it
        // up by key. If two configs share a key, the later builder replaces the earlier one.
        _templates[key] = c.ragdollTemplate;
        _pools[key].clear();
        for (int32_t k = 0; k < c.initialPoolSize; ++k) CreateNewInstance(key);
    }
}

void RagdollManager::OnDestroy() {
    // An older manager destroyed after a newer one took the slot must not empty it.
    if (instance_ == this) instance_ = nullptr;
}

// A new body goes into two lists: its queue, which it leaves when requested, and _instances, which
// keeps it for the draws. Null when the key has no builder or the builder returns nothing.
RagdollInstance* RagdollManager::CreateNewInstance(int32_t poolKey) {
    auto it = _templates.find(poolKey);
    if (it == _templates.end() || !it->second) return nullptr;
    RagdollInstance* r = it->second(transform());
    if (!r) {
        eng::Log::ErrorOnce("RagdollManager: a ragdoll template built nothing");
        return nullptr;
    }
    r->gameObject()->SetActive(false);
    _pools[poolKey].push_back(r);
    _instances.push_back(r);
    return r;
}

int32_t RagdollManager::pooledCount(int32_t typeId, int32_t look) const {
    auto it = _pools.find(PoolKey(typeId, look));
    return it == _pools.end() ? 0 : static_cast<int32_t>(it->second.size());
}

const eng::AnimationClip* RagdollManager::FindClip(std::string_view name) const {
    return findClip ? findClip(name) : nullptr;
}

void RagdollManager::RequestRagdoll(int32_t typeId, eng::Vec3 pos, float rotY,
                                    const eng::AnimationClip* clip, float time, float packedValue,
                                    eng::Vec3 impactForce, int32_t look) {
    int32_t key = PoolKey(typeId, look);
    if (!_templates.count(key)) key = PoolKey(typeId, 0);
    if (!_templates.count(key)) {
        eng::Log::ErrorOnce("RagdollManager: an entity type has no ragdoll pool; no body is left");
        return;
    }
    std::deque<RagdollInstance*>& pool = _pools[key];
    if (pool.empty()) CreateNewInstance(key);
    // Still empty when the builder is missing or failed: the request ends with no body, sound or
    // record.
    if (pool.empty()) return;
    RagdollInstance* r = pool.front();
    pool.pop_front();

    // Taken before the count grows, so it matches the entry written below. With a full list it is
    // 100, which the range check in UpdateRagdollPosition rejects, so no other corpse's entry is
    // overwritten.
    r->ListIndex = _listCount;
    // Placed before the launch, which poses the bones under this transform and then throws the
    // bodies from there.
    r->transform().SetPositionAndRotation(pos, eng::YawRotation(rotY));
    r->gameObject()->SetActive(true);
    r->LaunchRagdoll(clip, time, packedValue, impactForce);
    SoundManager::PlayAt("BodyFall", pos);
    // Past the last entry the body still falls, bakes and is drawn, but GetClosestToPoint cannot
    // find it.
    if (_listCount < MAX_CORPSES) _list[_listCount++] = RagdollData{pos, r};
    if (EntityManager* em = EntityManager::Instance())
        r->EvidenceIndex =
            em->CreateEvidence(0, EvidenceType::Corpse, pos, static_cast<int32_t>(CORPSE_POWER), 0);
    r->StartRoutine(CheckForSleep(r));
}

eng::Routine RagdollManager::CheckForSleep(RagdollInstance* r) {
    co_await eng::WaitSeconds{SETTLE_WAIT};
    for (;;) {
        // Put away in a closet, baked by another check, or back in a hand: this check is over.
        if (!r->gameObject()->activeInHierarchy() || r->IsBaked() || r->isHeld) co_return;
        const eng::Rigidbody* first = FirstActingBody(*r);
        // Squares are compared, so no root is needed: 0.05 m/s gives 0.0025 and counts as rest,
        // 0.2 m/s gives 0.04 and waits another frame. A body with nothing acting also counts as at
        // rest.
        if (!first || eng::LengthSq(first->velocity()) <= REST_SPEED_SQ) break;
        co_await eng::NextFrame{};
    }
    r->BakeToEvidence();
}

void RagdollManager::ReleaseRagdollForBaking(RagdollInstance* r) {
    // The full settle wait runs again. isHeld must be false by the time it ends, or the check
    // stops without baking.
    if (r) StartRoutine(CheckForSleep(r));
}

void RagdollManager::UpdateRagdollPosition(RagdollInstance* r) {
    if (!r) return;
    const eng::Vec3 p = r->GetWorldPosition();
    if (r->ListIndex >= 0 && r->ListIndex < _listCount) _list[r->ListIndex].position = p;
    // The index stays -1 when no EntityManager was there to make the record.
    if (r->EvidenceIndex < 0 || r->EvidenceIndex >= MAX_EVIDENCE) return;
    if (EntityManager* em = EntityManager::Instance())
        em->UpdateEvidencePosition(r->EvidenceIndex, p);
}

RagdollInstance* RagdollManager::GetClosestToPoint(eng::Vec3 position, float maxDistance) const {
    RagdollInstance* best = nullptr;
    // Starting from the squared limit makes it exclusive: with a limit of 2, a corpse exactly 2 m
    // away gives 4 < 4 and is passed over.
    float bestSq = maxDistance * maxDistance;
    for (int32_t k = 0; k < _listCount; ++k) {
        const RagdollData& e = _list[k];
        if (!e.instance) continue;
        // Measured to the recorded position, which is only as fresh as the last
        // UpdateRagdollPosition.
        const eng::Vec3 d = e.position - position;
        const float sq = glm::dot(d, d);
        if (sq < bestSq) {
            bestSq = sq;
            best = e.instance;
        }
    }
    return best;
}

void RagdollManager::LateUpdate() {
    for (int32_t k = 0; k < _listCount; ++k) {
        RagdollInstance* r = _list[k].instance;
        // Baked bodies are skipped because the bake recorded their final position; inactive ones
        // keep the last one recorded.
        if (r && !r->IsBaked() && r->gameObject()->activeInHierarchy()) UpdateRagdollPosition(r);
    }
    DrawBaked();
}

// One draw per baked body: its own mesh, the instance arrays shared, each draw reading its entry.
void RagdollManager::DrawBaked() {
    // Two passes: the first fills the arrays, the second draws. Both must walk _instances with the
    // same filter, or a body would be drawn with another's placement and tint.
    int32_t n = 0;
    for (RagdollInstance* r : _instances) {
        if (!r->IsBaked() || !r->gameObject()->activeInHierarchy() || !r->bakedMaterial) continue;
        // Tested before writing, so entry 127 is the last one filled and the arrays are not
        // overrun.
        if (n == MAX_BAKED_DRAWS) {
            eng::Log::ErrorOnce("RagdollManager: more baked bodies than one frame draws");
            break;
        }
        _posRot[n] = r->bakedPlacement();
        _animData[n] = eng::Vec4(0, 0, 0, r->packedValue());
        ++n;
    }
    // Set before the early return, so the count falls to 0 in a frame without baked bodies.
    _bakedDraws = n;
    if (n == 0) return;
    _drawProps.SetVectorArray(POS_ROT, _posRot, n);
    _drawProps.SetVectorArray(ANIM_DATA, _animData, n);
    int32_t k = 0;
    for (RagdollInstance* r : _instances) {
        // Stops at the number of entries filled, which also leaves out the bodies beyond the cap.
        if (k == n) break;
        if (!r->IsBaked() || !r->gameObject()->activeInHierarchy() || !r->bakedMaterial) continue;
        // The third body drawn gets 2 and so reads _posRot[2] and _animData[2].
        _drawProps.SetInt(BASE_INSTANCE, k);
        // The bounds are centred on the root body's position at the bake, since a thrown body can
        // lie well away from its instance's origin.
        eng::DrawList::DrawMeshInstancedProcedural(&r->bakedMesh(), r->bakedMaterial, 1,
                                                   &_drawProps, r->bakedCenter(),
                                                   eng::Vec3(DRAW_BOUNDS), true, true);
        ++k;
    }
}

}  // namespace game

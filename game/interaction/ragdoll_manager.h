// ragdoll_manager.h — pools of ragdoll bodies per entity type, and the corpses in the level.
//
// Crowd entities have no scene objects of their own; a knife kill turns one into a body only
// then. Per entity type the manager keeps a queue of ready-made bodies (built up front by the
// type's template, inactive under the manager). A request takes the head of the queue (making
// one more when the queue is dry), places it where the entity stood, launches it from the
// entity's animation frame and records it: in the fixed list of 100 corpse positions that the
// nearest-corpse search walks, and as a corpse evidence record of the crowd. Bodies never go
// back to the queue: every corpse stays for the rest of the scene. After 2 s, and then every
// frame until its first body moves slower than 0.1 m/s, a body is baked (a static mesh, no
// physics); a body let go after dragging is checked the same way. Each frame the manager keeps
// the positions of moving bodies current and draws the baked ones, one instanced crowd-shader
// draw each with the body's packed tint.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/mathf.h"             // Required for: Vec3, Vec4
#include "engine/render/property_block.h"  // Required for: MaterialPropertyBlock
#include "engine/scene/component.h"        // Required for: Component
#include "engine/scene/routine.h"          // Required for: Routine

namespace eng {
struct AnimationClip;
class Transform;
}  // namespace eng

namespace game {

class RagdollInstance;

// Builds one inactive-ready body of a type under `parent` and returns it.
using RagdollTemplate = std::function<RagdollInstance*(eng::Transform& parent)>;
// The clip of that name, or null (the crowd's states name their clips).
using RagdollClipFinder = const eng::AnimationClip* (*)(std::string_view name);

struct RagdollPoolConfig {
    int32_t typeId = 0;               // the entity type
    RagdollTemplate ragdollTemplate;  // how one of its bodies is built
    int32_t initialPoolSize = 0;      // bodies made up front
    int32_t look = 0;                 // the type's look variant its bodies wear
};

struct RagdollData {
    eng::Vec3 position{0.0f};             // last known position of the root body
    RagdollInstance* instance = nullptr;  // the corpse
};

class RagdollManager : public eng::Component {
public:
    static constexpr int32_t MAX_CORPSES = 100;      // entries of the corpse list
    static constexpr float SETTLE_WAIT = 2.0f;       // seconds before the first rest check
    static constexpr float REST_SPEED_SQ = 0.01f;    // (m/s)²: slower than 0.1 m/s is at rest
    static constexpr int32_t MAX_BAKED_DRAWS = 128;  // baked bodies drawn per frame

    static RagdollManager* Instance() { return instance_; }

    // Set in the scene.
    std::vector<RagdollPoolConfig> configs;
    RagdollClipFinder findClip = nullptr;

    // Places a body of `typeId` wearing `look` (the type's first look when it has no pool of
    // that look) at `pos` turned by `rotY` degrees, posed like `clip` at `time` (0..1), tinted
    // by `packedValue` and thrown by `impactForce`; records it.
    void RequestRagdoll(int32_t typeId, eng::Vec3 pos, float rotY, const eng::AnimationClip* clip,
                        float time, float packedValue, eng::Vec3 impactForce, int32_t look = 0);
    // The recorded corpse nearest to `position` and strictly closer than `maxDistance`; the
    // earlier request wins a tie. Null when none.
    RagdollInstance* GetClosestToPoint(eng::Vec3 position, float maxDistance) const;
    // Bakes `r` once it has come to rest again.
    void ReleaseRagdollForBaking(RagdollInstance* r);
    // The list entry and the evidence record of `r` follow its root body.
    void UpdateRagdollPosition(RagdollInstance* r);
    const eng::AnimationClip* FindClip(std::string_view name) const;

    int32_t listCount() const { return _listCount; }
    const RagdollData& listEntry(int32_t k) const { return _list[k]; }
    int32_t pooledCount(int32_t typeId, int32_t look = 0) const;  // ready bodies left in a queue
    int32_t createdCount() const { return static_cast<int32_t>(_instances.size()); }
    int32_t bakedDrawCount() const { return _bakedDraws; }  // drawn in the last frame

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    RagdollInstance* CreateNewInstance(int32_t poolKey);
    eng::Routine CheckForSleep(RagdollInstance* r);
    void DrawBaked();

    static inline RagdollManager* instance_ = nullptr;

    std::map<int32_t, std::deque<RagdollInstance*>> _pools;  // never-used bodies per pool key
    std::map<int32_t, RagdollTemplate> _templates;           // builder per pool key
    RagdollData _list[MAX_CORPSES];                          // corpses in request order
    int32_t _listCount = 0;
    std::vector<RagdollInstance*> _instances;   // every body made, used or not
    eng::Vec4 _posRot[MAX_BAKED_DRAWS] = {};    // (x, y, z, heading) per baked draw
    eng::Vec4 _animData[MAX_BAKED_DRAWS] = {};  // (0, 0, 0, packed tint) per baked draw
    eng::MaterialPropertyBlock _drawProps;      // shared by the baked draws
    int32_t _bakedDraws = 0;
};

}  // namespace game

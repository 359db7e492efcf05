// simple_verlet_chain.h — a strand of bones (hair, a ribbon) swinging under gravity.
//
// At its first frame the component collects the chain root → first child → first grandchild …
// and keeps one point per bone in persistent buffers. Each late update it completes the
// previous frame's jobs, puts the anchor (point 0) on the animated root, and schedules Verlet
// integration under scaled gravity, one push-out pass per collider (capsules used as spheres),
// `constraintIterations` length-relaxation passes closed by a pass that lets no segment stretch
// past its rest length (so no game speed or frame time can pull a strand off its root) and
// the write-back, as one strict chain of jobs that runs on the workers while the frame
// renders. The write-back fills the bones' pending world positions; they are applied to the
// bones (all but the anchor, which stays where animation put it) on the main thread when the
// next late update has completed the jobs, moved along by however far the anchor has gone
// since, and each bone is turned to point at the next one, so the pieces hung on the bones
// stay a joined strand on the head. No job ever touches the scene graph. Destroying the
// component waits for its jobs, then frees the buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/mathf.h"             // Required for: Vec3, Quat
#include "engine/jobs/job_system.h"        // Required for: JobHandle
#include "engine/jobs/persistent_array.h"  // Required for: JobSpan, PersistentArray
#include "engine/jobs/transform_access.h"  // Required for: TransformWriter, TransformAccessArray
#include "engine/scene/component.h"        // Required for: Component

namespace eng {
class CapsuleCollider;
class Transform;
}  // namespace eng

namespace game {

// Moves every point but the anchor by its damped last displacement plus gravity.
struct VerletIntegrationJob {
    eng::JobSpan<eng::Vec3> Positions;
    eng::JobSpan<eng::Vec3> PreviousPositions;
    eng::Vec3 Gravity;  // world gravity × gravityScale
    float Damping;
    float DeltaTime;
    void Execute(int i) const;
};

// Puts a point inside the sphere 0.01 outside its surface.
struct CollisionJob {
    eng::JobSpan<eng::Vec3> Positions;
    eng::Vec3 ColliderPos;
    float ColliderRadius;
    void Execute(int i) const;
};

// One relaxation pass over the segments in order; the anchor never moves.
struct DistanceConstraintJob {
    eng::JobSpan<eng::Vec3> Positions;
    eng::JobSpan<float> BoneLengths;
    float Stiffness;
    void Execute() const;
};

// One pass from the anchor outwards: a segment longer than its rest length is pulled back to
// it by moving its outer point, so every point stays within the strand's length of the anchor.
struct LengthLimitJob {
    eng::JobSpan<eng::Vec3> Positions;
    eng::JobSpan<float> BoneLengths;
    void Execute() const;
};

// Writes each point as its bone's pending world position.
struct ApplyPositionsJob {
    eng::JobSpan<eng::Vec3> Positions;
    eng::TransformWriter Bones;
    void Execute(int i) const;
};

class SimpleVerletChain : public eng::Component {
public:
    static constexpr int BATCH_SIZE = 64;

    eng::Transform* rootBone = nullptr;            // first bone; its position is the anchor
    float gravityScale = 0.5f;                     // factor on the world's gravity
    float damping = 0.95f;                         // share of the last displacement kept
    float stiffness = 0.8f;                        // share of the length error removed per pass
    int32_t constraintIterations = 3;              // relaxation passes per frame
    std::vector<eng::CapsuleCollider*> colliders;  // obstacles, each as a sphere

    ~SimpleVerletChain() override;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class SimpleVerletChainTestAccess;

    void InitializeChain();
    static void AddChildrenRecursive(eng::Transform* bone, std::vector<eng::Transform*>& list);
    void CompleteJobs();  // waits for the frame's jobs and applies their bone positions
    void ApplyToBones(eng::Vec3 shift);  // pending positions + shift, each bone aimed down
    void ResyncToBones();                // points back onto the bones, at rest
    void Release();

    eng::PersistentArray<eng::Vec3> positions;          // current world positions
    eng::PersistentArray<eng::Vec3> previousPositions;  // positions of the previous step
    eng::PersistentArray<float> boneLengths;            // rest distance of point k to k + 1
    eng::PersistentArray<eng::Quat> restRotations;      // bone k's rest rotation, head frame
    eng::PersistentArray<eng::Vec3> restDirections;     // rest k → k + 1 unit, head frame
    eng::TransformAccessArray transformAccessArray;     // the bones, for the write-back
    eng::JobHandle jobHandle;                           // last job of the frame's chain
    eng::Vec3 _simulatedAnchor{0.0f};                   // the anchor the jobs in flight used
    bool isInitialized = false;                         // buffers exist
    bool _writeBackPending = false;                     // jobs wrote positions not yet applied
    bool _resync = false;                               // disabled since the last step
};

}  // namespace game

// transform_access.h — bones that jobs may move, through a buffer.
//
// A TransformAccessArray lists transforms and holds one pending world position per entry. Jobs
// write positions through its TransformWriter by index (each index from one batch only) and
// never touch the transforms themselves: the scene graph is not thread-safe (a transform's
// world position depends on its parents, which animation poses on the main thread, and every
// write bumps a global counter). The main thread applies the written positions, in list order
// (parents before children in a chain), after completing the jobs. Allocated once; released
// explicitly or on destruction.
#pragma once

#include <memory>

#include "engine/core/mathf.h"             // Required for: Vec3
#include "engine/jobs/persistent_array.h"  // Required for: JobSpan, PersistentArray

namespace eng {

class Transform;

// What a job record holds to write positions: plain pointers into the array's buffer.
struct TransformWriter {
    JobSpan<Vec3> positions;  // pending world positions, by entry

    int length() const { return positions.length; }
    void SetPosition(int i, const Vec3& p) const { positions[i] = p; }
};

class TransformAccessArray {
public:
    TransformAccessArray() = default;
    TransformAccessArray(const TransformAccessArray&) = delete;
    TransformAccessArray& operator=(const TransformAccessArray&) = delete;
    ~TransformAccessArray() { Dispose(); }

    // Takes `count` transforms (not owned; they must outlive the array or be disposed first).
    void Allocate(Transform* const* transforms, int count);
    void Dispose();

    bool IsCreated() const { return pending_.IsCreated(); }
    int length() const { return pending_.Length(); }
    Transform* operator[](int i) const { return transforms_[static_cast<size_t>(i)]; }
    TransformWriter Writer() { return {pending_.Span()}; }
    const Vec3& PendingPosition(int i) const { return pending_[i]; }

    // Main thread, with no job writing: sets the world position of entries first..length-1.
    void ApplyPositions(int first = 0);

private:
    std::unique_ptr<Transform*[]> transforms_;
    PersistentArray<Vec3> pending_;
};

}  // namespace eng

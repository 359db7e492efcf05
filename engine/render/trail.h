// trail.h — a fading ribbon behind a moving object (a sword's swing).
//
// While `emitting`, the trail records its object's world position late in every frame, a new
// point whenever the object has moved at least minVertexDistance from the last one. A point
// lives `time` seconds of scaled time and fades over them; older points are dropped whether or
// not the trail emits, so a stopped trail fades out by itself. Clear() forgets every point at
// once. The points sit in a fixed ring (the oldest is overwritten when it is full), so recording
// never allocates. The renderer draws the ribbon of every trail in All() from points(), tests
// read them.
#pragma once

#include <vector>

#include "engine/core/color.h"       // Required for: Color
#include "engine/core/mathf.h"       // Required for: Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace eng {

class TrailRenderer : public Component {
public:
    static constexpr int MAX_POINTS = 64;

    struct Point {
        Vec3 position{0.0f};   // world position when recorded
        double birthTime = 0;  // scaled clock when recorded
    };

    bool emitting = true;            // records new points while set
    float time = 0.3f;               // seconds a point lives
    float width = 0.1f;              // metres across the ribbon
    Color color = WHITE;             // at a new point; alpha fades to 0 with age
    float minVertexDistance = 0.1f;  // metres between recorded points

    // The enabled trails on active objects, in the order they were enabled.
    static const std::vector<TrailRenderer*>& All();

    // Forgets every recorded point.
    void Clear();
    int pointCount() const { return count_; }
    // The k-th live point, oldest first (0 <= k < pointCount()).
    const Point& point(int k) const;
    // Seconds since the k-th point was recorded.
    float PointAge(int k) const;
    // The colour's alpha at the k-th point: full when new, 0 at `time` seconds.
    float PointAlpha(int k) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void DropExpired();
    void Record(const Vec3& position);

    Point points_[MAX_POINTS];  // ring of recorded points
    int first_ = 0;             // ring index of the oldest point
    int count_ = 0;             // live points
};

}  // namespace eng

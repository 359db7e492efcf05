// school_daylight.h — the school's indoor daylight, put on while the school is loaded.
//
// The sun comes in through the classrooms' windows (the north wall, where the sunlit patches
// lie on the floor) so shadows fall away from the windows, and is a little softer; the ambient
// is brighter and warmer, as rooms under a bright sky are, so the faces in shade stay readable;
// the moving shadow map covers a smaller square, the rooms being small, which makes its texels
// finer. The scene's light is given back as it was when the school unloads.
#pragma once

#include "engine/core/color.h"       // Required for: Color
#include "engine/core/mathf.h"       // Required for: Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace content {

class SchoolDaylight : public eng::Component {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    eng::Vec3 _direction{0.0f};  // the scene light as it was
    eng::Color _color;
    eng::Color _ambient;
    float _shadowDistance = 0;
    bool _saved = false;
};

}  // namespace content

// camera_walk_fixture.h — walks the player of a loaded level and checks the follow camera on
// the way: nothing between the camera and her head, the camera never in her head and never
// inside scenery.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"              // Required for: Collider
#include "engine/physics/physics.h"               // Required for: RaycastHit, Physics
#include "engine/scene/game_object.h"             // Required for: GameObject
#include "engine/scene/transform.h"               // Required for: Transform
#include "game/crowd/entity_manager.h"            // Required for: EntityManager
#include "game/player/camera_controller.h"        // Required for: CameraController
#include "game_fixture.h"                         // Required for: GameTest

namespace game {

class CameraWalkFixture : public GameTest {
protected:
    static constexpr float HEAD_HEIGHT = 1.55f;
    static constexpr float STEP = 0.08f;  // metres walked per frame (about a run)

    eng::Vec3 Feet() const { return crowd->_pt->position(); }
    eng::Vec3 Head() const {
        const float s = rig->playerCustomization ? rig->playerCustomization->HeightScale() : 1.0f;
        return crowd->GetPool()[0].position + eng::Vec3(0, HEAD_HEIGHT * s, 0);
    }

    // Nothing on the camera's layers between the camera and the head, either way along the
    // line (a ray that starts inside a box does not see that box), and the camera in the open:
    // outside everything on `solidMask` (the camera's layers unless a level adds more).
    void ExpectClearView(const std::string& where) {
        const eng::Vec3 cam = rig->transform().position();
        const eng::Vec3 head = Head();
        const eng::Vec3 way = head - cam;
        const float d = glm::length(way);
        ++checks;
        if (d > 1e-3f) {
            eng::RaycastHit hit;
            if (eng::Physics::Raycast(cam, way / d, d, rig->collisionMask, &hit) ||
                eng::Physics::Raycast(head, -way / d, d, rig->collisionMask, &hit)) {
                ADD_FAILURE() << where << ": '" << hit.collider->gameObject()->name
                              << "' stands between the camera (" << cam.x << ", " << cam.y << ", "
                              << cam.z << ") and the head at yaw " << rig->yaw() << " pitch "
                              << rig->pitch();
                ++failures;
            }
        }
        // She stays in sight: the camera never ends up in her head (under a column's capital
        // it cannot climb over her and comes to about 0.8 m).
        if (d < 0.6f) {
            ADD_FAILURE() << where << ": the camera is " << d << " m from her head at yaw "
                          << rig->yaw() << " pitch " << rig->pitch();
            ++failures;
        }
        eng::Collider* inside[4];
        const eng::LayerMask solid = solidMask ? solidMask : rig->collisionMask;
        if (eng::Physics::OverlapSphere(cam, 0.05f, solid, inside, 4) > 0) {
            ADD_FAILURE() << where << ": the camera (" << cam.x << ", " << cam.y << ", " << cam.z
                          << ") is inside '" << inside[0]->gameObject()->name << "' at yaw "
                          << rig->yaw() << " pitch " << rig->pitch();
            ++failures;
        }
        if (extraCheck) extraCheck(where);
    }

    // Walks toward `target` on the ground, sliding along what is in the way, until there or
    // stuck; the view is checked every frame on the way.
    void WalkTo(eng::Vec3 target, const std::string& where) {
        int stuck = 0;
        for (int frame = 0; frame < 1500 && stuck < 15 && failures < 5; ++frame) {
            eng::Vec3 to = target - Feet();
            to.y = 0;
            const float left = glm::length(to);
            if (left < 0.1f) return;
            const eng::Vec3 before = Feet();
            crowd->_cc->Move(to / left * std::min(STEP, left) + eng::Vec3(0, -0.05f, 0));
            RunFrames(1);
            ExpectClearView(where + " (walking)");
            const eng::Vec3 moved = Feet() - before;
            stuck = moved.x * moved.x + moved.z * moved.z < 1e-4f ? stuck + 1 : 0;
        }
    }

    // At a stop: a full turn in 30° steps at the usual pitch, looking up and looking down.
    void LookAround(const std::string& where) {
        for (float pitch : {15.0f, rig->minPitch, rig->maxPitch}) {
            rig->Turn(eng::Vec2(0, (rig->pitch() - pitch) / rig->sensitivity));
            for (int step = 0; step < 12 && failures < 5; ++step) {
                rig->Turn(eng::Vec2(30.0f / rig->sensitivity, 0));
                RunFrames(1);
                ExpectClearView(where);
            }
        }
        ++stops;
    }

    // Walks a straight leg in stops of about two metres.
    void Leg(eng::Vec3 from, eng::Vec3 to, const std::string& name) {
        const int stopsOnLeg = std::max(1, static_cast<int>(glm::length(to - from) / 2.0f));
        for (int k = 1; k <= stopsOnLeg && failures < 5; ++k) {
            const eng::Vec3 at = from + (to - from) * (static_cast<float>(k) / stopsOnLeg);
            const std::string where = name + " stop " + std::to_string(k);
            WalkTo(at, where);
            LookAround(where);
        }
    }

    CameraController* rig = nullptr;
    EntityManager* crowd = nullptr;
    eng::LayerMask solidMask = 0;                        // what the camera may never be inside
    std::function<void(const std::string&)> extraCheck;  // a level's own check of each view
    int checks = 0;
    int failures = 0;
    int stops = 0;
};

}  // namespace game

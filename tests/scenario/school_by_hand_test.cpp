// The school day played by hand, through the HUD alone: a finger on the stick's half of the
// screen walks her, a finger on the other half turns the camera behind her, and taps on the
// card, the knife, the grab button and the prompt do the rest. The player reads the world as a
// person reads the screen (where the rival is, who looks where) and never steers the crowd or
// the player's records: a day from the entrance to a Victory, and a stab in front of a
// classmate that a witness turns into a Defeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "app/floor_route.h"                       // Required for: FloorRoute
#include "content/game_assets.h"                   // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"                        // Required for: RegisterLevels
#include "content/levels/school_level.h"           // Required for: SchoolLevel, SCHOOL_STUDENTS
#include "engine/core/random.h"                    // Required for: Random
#include "engine/core/rotation.h"                  // Required for: NormalizeSafe
#include "engine/core/time.h"                      // Required for: Time
#include "engine/physics/layers.h"                 // Required for: Layers
#include "engine/physics/physics.h"                // Required for: Physics
#include "engine/platform/platform.h"              // Required for: Screen
#include "engine/render/camera.h"                  // Required for: Camera
#include "engine/scene/game_object.h"              // Required for: GameObject
#include "engine/ui/canvas.h"                      // Required for: GetScreenRect
#include "engine/ui/rect_transform.h"              // Required for: Rect
#include "engine/ui/widgets.h"                     // Required for: Text
#include "game/crowd/entity_manager.h"             // Required for: EntityManager (read only)
#include "game/interaction/closet_door.h"          // Required for: ClosetDoor
#include "game/interaction/interaction_manager.h"  // Required for: InteractionManager
#include "game/interaction/ragdoll_manager.h"      // Required for: RagdollManager
#include "game/navigation/waypoint_manager.h"      // Required for: WaypointManager
#include "game/player/camera_controller.h"         // Required for: CameraController
#include "game/player/ik.h"                        // Required for: IK
#include "game/school/end_screen.h"                // Required for: EndScreen
#include "game_fixture.h"

namespace game {
namespace {

using eng::Vec2;
using eng::Vec3;
using Kind = eng::ScriptedInput::Kind;

constexpr int STICK_FINGER = 1, CAMERA_FINGER = 2, TAP_FINGER = 3;
constexpr float STICK_FULL_PX = 100;  // the stick's full deflection
constexpr float REACH = 0.85f;        // inside the knife's 1 m
constexpr Vec3 CLOSET_STAND{-9.2f, 0, -11.7f};
constexpr Vec3 ACID_STAND{17.3f, 0, 2.0f};
constexpr Vec3 EXIT_STAND{0, 0, -12.6f};

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool ClearWalk(Vec3 from, Vec3 to) {
    const Vec3 d(to.x - from.x, 0, to.z - from.z);
    const float len = glm::length(d);
    if (len < 1e-3f) return true;
    return !eng::Physics::SphereCast(Vec3(from.x, 0.6f, from.z), 0.3f, d / len, len,
                                     eng::Layers::GetMask({"Wall", "Door", "Enviroment"}));
}

class SchoolByHandTest : public GameTest {
protected:
    void Load(uint64_t seed) {
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        eng::Random::InitState(seed);
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE));
        level = content::CurrentSchoolLevel();
        ASSERT_NE(level.crowd, nullptr);
        ASSERT_NE(level.hud.goal.card, nullptr);
        RunFrames(2);
        // The opening card names the day's steps; a tap anywhere puts it away.
        ASSERT_TRUE(level.hud.goal.card->activeSelf());
        TapAt(Vec2(eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f));
        ASSERT_FALSE(level.hud.goal.card->activeSelf());
    }

    // --- The hands. ---------------------------------------------------------------------

    void TapAt(Vec2 at) {
        platform.Schedule({platform.framesRun(), Kind::FingerDown, TAP_FINGER, at});
        Frame();
        platform.Schedule({platform.framesRun(), Kind::FingerUp, TAP_FINGER});
        Frame();
    }
    // A tap on a button shown on screen; false when it is not shown.
    bool Tap(const eng::GameObject* button) {
        eng::Rect r;
        if (!button || !button->activeInHierarchy() || !eng::GetScreenRect(*button, r))
            return false;
        TapAt(r.center());
        return true;
    }
    // The stick's finger pushed toward the world direction `dir` as the camera shows it.
    void Stick(Vec3 dir) {
        const eng::Transform& cam = eng::Camera::main()->gameObject()->transform();
        const Vec3 f = eng::NormalizeSafe(Vec3(cam.forward().x, 0, cam.forward().z));
        const Vec3 r = eng::NormalizeSafe(Vec3(cam.right().x, 0, cam.right().z));
        const Vec3 d = eng::NormalizeSafe(Vec3(dir.x, 0, dir.z));
        const Vec2 push = Vec2(glm::dot(d, r), glm::dot(d, f)) * STICK_FULL_PX;
        const Vec2 origin(eng::Screen::width() * 0.25f, eng::Screen::height() * 0.3f);
        if (!stickDown_) {
            platform.Schedule({platform.framesRun(), Kind::FingerDown, STICK_FINGER, origin});
            stickDown_ = true;
            return;
        }
        platform.Schedule({platform.framesRun(), Kind::FingerMove, STICK_FINGER, origin + push});
    }
    void LiftStick() {
        if (!stickDown_) return;
        platform.Schedule({platform.framesRun(), Kind::FingerUp, STICK_FINGER});
        stickDown_ = false;
    }
    // Now and then a drag on the camera's half brings the view round behind her.
    void LookAhead() {
        auto* follow = eng::Camera::main()->gameObject()->GetComponent<CameraController>();
        if (!follow || follow->sensitivity <= 0) return;
        const Vec2 at(eng::Screen::width() * 0.75f, eng::Screen::height() * 0.5f);
        if (cameraStep_ > 0) {  // a swipe under way: one move a frame, then the lift
            const float dx = std::clamp(swipeLeft_, -40.0f, 40.0f);
            swipeLeft_ -= dx;
            swipeAt_ += Vec2(dx, 0);
            if (std::fabs(dx) > 0.5f) {
                platform.Schedule(
                    {platform.framesRun(), Kind::FingerMove, CAMERA_FINGER, swipeAt_});
            } else {
                platform.Schedule({platform.framesRun(), Kind::FingerUp, CAMERA_FINGER});
                cameraStep_ = 0;
            }
            return;
        }
        if (++sinceSwipe_ < 30) return;
        float delta = level.crowd->GetPool()[0].rotY - follow->yaw();
        delta -= 360.0f * std::floor((delta + 180.0f) / 360.0f);
        if (std::fabs(delta) < 30) return;
        sinceSwipe_ = 0;
        swipeLeft_ = delta / follow->sensitivity;
        swipeAt_ = at;
        cameraStep_ = 1;
        platform.Schedule({platform.framesRun(), Kind::FingerDown, CAMERA_FINGER, at});
    }
    void Frame() {
        RunFrames(1);
        ++frames_;
    }

    // --- Reading the screen. --------------------------------------------------------------

    Vec3 Me() const { return level.crowd->GetPool()[0].position; }
    float Facing(Vec3 at) const {
        const HotData& me = level.crowd->GetPool()[0];
        const Vec3 to = eng::NormalizeSafe(Vec3(at.x - me.position.x, 0, at.z - me.position.z));
        return glm::dot(eng::FacingOf(me.rotY), to);
    }
    // Someone but `victim` who looks toward `at` from nearby with nothing between, or would
    // see it in a moment: the knife's witness rule and a margin for a turn of the head.
    bool Watched(Vec3 at, int32_t victim) const {
        const EntityManager& em = *level.crowd;
        for (int32_t w = 1; w <= content::SCHOOL_STUDENTS; ++w) {
            if (w == victim || !IsAlive(em.GetPool()[w].state)) continue;
            if (em.WouldWitness(w, at)) return true;
            const HotData& h = em.GetPool()[w];
            const Vec3 d = at - h.position;
            const float dist = glm::length(d);
            if (dist > 18 || dist < 1e-3f) continue;
            const bool looking = glm::dot(d / dist, eng::FacingOf(h.rotY)) > 0.2f;
            const float walk = glm::length(h.moveDirection);
            const bool turning = walk > 1e-3f && glm::dot(d / dist, h.moveDirection / walk) > 0.2f;
            if (!looking && !turning && dist > 4.5f) continue;
            if (!eng::Physics::Raycast(h.position + Vec3(0, 1.5f, 0), d / dist, dist,
                                       eng::Layers::GetMask({"Wall", "Enviroment"})))
                return true;
        }
        return false;
    }

    // --- Walking. ---------------------------------------------------------------------------

    // The waypoints from the one nearest `from` in sight to the one nearest `to`, breadth-first.
    std::vector<Vec3> GraphRoute(Vec3 from, Vec3 to) const {
        const WaypointManager* graph = WaypointManager::Instance();
        const auto n = static_cast<int32_t>(graph->nodes.size());
        int32_t start = -1, goal = -1;
        for (int32_t k = 0; k < n; ++k) {
            const Vec3 p = graph->nodes[static_cast<size_t>(k)].position;
            if (ClearWalk(from, p) &&
                (start < 0 ||
                 Flat(from, p) < Flat(from, graph->nodes[static_cast<size_t>(start)].position)))
                start = k;
            if (goal < 0 ||
                Flat(to, p) < Flat(to, graph->nodes[static_cast<size_t>(goal)].position))
                goal = k;
        }
        if (start < 0) return {};
        std::vector<int32_t> came(static_cast<size_t>(n), -1);
        std::deque<int32_t> open{start};
        came[static_cast<size_t>(start)] = start;
        while (!open.empty() && came[static_cast<size_t>(goal)] < 0) {
            const int32_t k = open.front();
            open.pop_front();
            for (int32_t next : graph->nodes[static_cast<size_t>(k)].nextPointIndices) {
                if (came[static_cast<size_t>(next)] >= 0) continue;
                came[static_cast<size_t>(next)] = k;
                open.push_back(next);
            }
        }
        std::vector<Vec3> way;
        if (came[static_cast<size_t>(goal)] < 0) return way;
        for (int32_t k = goal; k != start; k = came[static_cast<size_t>(k)])
            way.push_back(graph->nodes[static_cast<size_t>(k)].position);
        way.push_back(graph->nodes[static_cast<size_t>(start)].position);
        std::reverse(way.begin(), way.end());
        return way;
    }
    // Where to walk now on the way to within `ring` of `target`: straight when nothing is in
    // the way, round the furniture near it, else along the waypoints as far as in sight.
    Vec3 StepToward(Vec3 target, float ring) {
        const Vec3 me = Me();
        if (ClearWalk(me, target)) return target;
        if (Flat(me, target) < 10) {
            if (frames_ >= replanAt_ || Flat(target, planned_) > 0.4f || floor_.empty()) {
                floorOk_ = floor_.Plan(me, target, ring > 0 ? 0.4f : 0, ring);
                planned_ = target;
                replanAt_ = frames_ + 60;
            }
            if (floorOk_) {
                const Vec3 next = floor_.Next(me);
                if (Flat(next, me) > 1e-3f) return next;
                replanAt_ = frames_;
            }
        }
        const std::vector<Vec3> way = GraphRoute(me, target);
        for (auto it = way.rbegin(); it != way.rend(); ++it)
            if (ClearWalk(me, *it) && Flat(me, *it) > 0.5f) return *it;
        return way.empty() ? target : way.back();
    }
    // One frame of walking toward `target`; true once within `near` of it.
    bool WalkTo(Vec3 target, float near, float ring = 0) {
        LookAhead();
        if (Flat(Me(), target) <= near) {
            LiftStick();
            Frame();
            return true;
        }
        Stick(StepToward(target, ring) - Me());
        Frame();
        return false;
    }
    // Walks to `stand`, then taps the prompt until `done` (at most `seconds` of game time).
    template <typename Done>
    bool UseAt(Vec3 stand, Done done, float seconds) {
        for (int f = 0; f < seconds * 60 && !done(); ++f) {
            if (!WalkTo(stand, 0.35f) || frames_ < nextTap_) continue;
            nextTap_ = frames_ + 30;  // a door or a lid takes a moment to move
            if (level.interaction->current()) Tap(level.hud.promptButton);
            if (level.hud.exitConfirm && level.hud.exitConfirm->activeInHierarchy())
                Tap(level.hud.exitLeaveButton);
        }
        return done();
    }

    // Stalks student `victim` and stabs once in reach, facing her, when `moment` says so.
    template <typename Moment>
    bool StabWhen(int32_t victim, Moment moment, float seconds) {
        for (int f = 0; f < seconds * 60; ++f) {
            const HotData& her = level.crowd->GetPool()[victim];
            if (!IsAlive(her.state)) return true;
            const float d = Flat(Me(), her.position);
            if (d > REACH) {
                WalkTo(her.position, 0, REACH - 0.1f);
                continue;
            }
            if (Facing(her.position) < 0.9f) {  // a nudge of the stick turns her to face
                Stick(her.position - Me());
                Frame();
                continue;
            }
            LiftStick();
            Frame();
            if (!moment()) continue;
            Tap(level.hud.stabButton);
            for (int k = 0; k < 40 && IsAlive(level.crowd->GetPool()[victim].state); ++k) Frame();
        }
        return !IsAlive(level.crowd->GetPool()[victim].state);
    }

    bool DayOver() const { return level.endScreen->IsShown(); }
    std::string Verdict() const { return level.endScreen->titleText->text(); }

    content::SchoolLevel level;
    app::FloorRoute floor_;
    bool floorOk_ = false;
    Vec3 planned_{1e9f};
    long frames_ = 0, replanAt_ = 0, nextTap_ = 0;
    bool stickDown_ = false;
    int cameraStep_ = 0, sinceSwipe_ = 0;
    float swipeLeft_ = 0;
    Vec2 swipeAt_{0.0f};
};

TEST_F(SchoolByHandTest, APersonFindsTheRivalKillsHerUnseenHidesHerAndLeavesToAVictory) {
    Load(21);
    const int32_t rival = level.crowd->rivalId;
    ASSERT_TRUE(StabWhen(
        rival, [&] { return !Watched(level.crowd->GetPool()[rival].position, rival); }, 300))
        << "the rival still lives";
    EXPECT_EQ(level.endScreen->witnesses(), 0);

    // Her body: walk up to it and grab it.
    ASSERT_GT(level.crime.bodies->listCount(), 0);
    const int32_t body = level.crime.bodies->listCount() - 1;
    for (int f = 0; f < 60 * 30 && !level.crime.hand->grabbedRagdoll; ++f) {
        if (WalkTo(level.crime.bodies->listEntry(body).position, 1.1f, 0.9f))
            Tap(level.hud.dragButton);
    }
    ASSERT_NE(level.crime.hand->grabbedRagdoll, nullptr) << "never grabbed her";

    ClosetDoor* closet = level.crime.closets[0];
    ASSERT_TRUE(UseAt(
        CLOSET_STAND, [&] { return closet->isContainingCorpse; }, 90))
        << "the body is not in the closet";
    ASSERT_TRUE(UseAt(
        ACID_STAND, [&] { return level.crime.hand->isKnifeDestroyed; }, 90))
        << "the knife is not destroyed";
    ASSERT_TRUE(UseAt(
        EXIT_STAND, [&] { return DayOver(); }, 90))
        << "never left";
    EXPECT_EQ(Verdict(), "Victory");
    EXPECT_EQ(level.endScreen->witnesses(), 0);
    EXPECT_LT(eng::Time::Now(), 600.0f);  // well inside ten minutes of the day
}

TEST_F(SchoolByHandTest, AStabInFrontOfAClassmateEndsInADefeatByAWitness) {
    Load(21);
    // The first student (not the rival) someone else is looking at.
    int32_t victim = -1;
    for (int f = 0; f < 60 * 60 && victim < 0; ++f) {
        for (int32_t i = 1; i <= content::SCHOOL_STUDENTS && victim < 0; ++i)
            if (i != level.crowd->rivalId && IsAlive(level.crowd->GetPool()[i].state) &&
                Watched(level.crowd->GetPool()[i].position, i) &&
                Flat(Me(), level.crowd->GetPool()[i].position) < 12)
                victim = i;
        if (victim < 0) WalkTo(Vec3(0, 0, -3), 0.5f);
    }
    ASSERT_GE(victim, 0);
    ASSERT_TRUE(StabWhen(
        victim,
        [&] {
            for (int32_t w = 1; w <= content::SCHOOL_STUDENTS; ++w)
                if (w != victim &&
                    level.crowd->WouldWitness(w, level.crowd->GetPool()[victim].position))
                    return true;
            return false;
        },
        120));
    // The witness runs for the exit and gets away; the end card names what she did.
    for (int f = 0; f < 60 * 130 && !DayOver(); ++f) Frame();
    ASSERT_TRUE(DayOver());
    EXPECT_EQ(Verdict(), "Defeat");
    EXPECT_GE(level.endScreen->witnesses(), 1);
    EXPECT_NE(level.endScreen->defeatText->text().find("Witness"), std::string::npos);
}

}  // namespace
}  // namespace game

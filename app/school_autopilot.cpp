// school_autopilot.cpp — the perfect crime, step by step.
#include "app/school_autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/levels/school_level.h"  // Required for: SchoolLevel
#include "engine/core/time.h"             // Required for: Time
#include "engine/physics/layers.h"        // Required for: Layers, LayerMask
#include "engine/physics/physics.h"       // Required for: Physics
#include "engine/render/camera.h"         // Required for: Camera
#include "engine/scene/game_object.h"
#include "engine/ui/pointer_events.h"   // Required for: EventSystem
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/interaction/acid_door.h"
#include "game/interaction/closet_door.h"  // Required for: ClosetDoor
#include "game/interaction/exit_door.h"
#include "game/interaction/interaction_manager.h"
#include "game/interaction/ragdoll_instance.h"  // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"   // Required for: RagdollManager
#include "game/navigation/waypoint_manager.h"   // Required for: WaypointManager
#include "game/player/camera_controller.h"      // Required for: CameraController
#include "game/player/ik.h"
#include "game/school/end_screen.h"  // Required for: EndScreen
#include "game/school/police_manager.h"
#include "game/school/school_schedule.h"  // Required for: SchoolPeriod

namespace app {

namespace {

using eng::Vec3;
using game::EntityState;

constexpr float WAYPOINT_REACHED = 0.6f;  // metres: on to the next hop
constexpr float REPLAN_DISTANCE = 1.5f;   // the target moved this far: plan the route anew
constexpr float STUCK_TIME = 1.5f;        // seconds without STUCK_PROGRESS: plan anew
constexpr float STUCK_PROGRESS = 0.3f;
constexpr float SWEEP_RADIUS = 0.3f;     // the player's capsule, a little slimmer
constexpr float SWEEP_HEIGHT = 0.6f;     // above the floor: under the desks' tops, over nothing
constexpr float STAB_REACH = 0.9f;       // inside the knife's 1 m
constexpr float STAB_FACING = 0.9f;      // cosine: well inside the knife's 45°
constexpr float FOLLOW_DISTANCE = 1.0f;  // while someone could see her, keep this far
constexpr float TAP_INTERVAL = 0.4f;     // seconds between the pilot's button taps
constexpr float GRAB_DISTANCE = 1.2f;
constexpr float CAMERA_TURN_STEP = 3.0f;     // degrees per frame the pilot swipes the camera
constexpr float WATCH_MARGIN_RANGE = 18.0f;  // the witnesses see 15 m ...
constexpr float WATCH_MARGIN_COS = 0.2f;     // ... within about 60°; the pilot fears more
constexpr float WATCH_ANY_WAY = 4.5f;        // ... and nearer than this, whichever way one looks
constexpr float NOTICE_RANGE = 10.0f;        // a body is noticed from nearer than this
constexpr float TURN_NEAR = 1.2f;     // metres from a waypoint or a point: she may turn there
constexpr float TURN_WARNING = 0.6f;  // seconds before her use of a point ends
constexpr float NOTICE_MARGIN_RANGE = 11.0f;  // a body is noticed nearer than 10 m ...
constexpr float NOTICE_MARGIN_COS = 0.35f;    // ... within 45°; the pilot fears more
constexpr float LESSON_END_MARGIN = 30.0f;    // seconds: a lesson ending sooner ends at once
constexpr float DRAG_WAIT = 5.0f;     // seconds the pilot holds the body back for a passer-by
constexpr float DETOUR_STEP = 0.8f;   // metres of a step round furniture inside a room
constexpr float WALK_AHEAD = 1.5f;    // metres on: a walker may step out from behind a wall first
constexpr float ROUTE_RANGE = 10.0f;  // nearer than this, the floor grid finds the way
constexpr float ROUTE_REPLAN = 1.0f;  // seconds between plans while the target moves
constexpr float ROUTE_MOVED = 0.4f;   // the target moved this far: plan anew at once
constexpr float RING_INNER = 0.4f;    // a ring's spots stand at least this far off the target
// Where the pilot stands to use things: before the first closet, at the acid vat, at the exit.
constexpr Vec3 CLOSET_STAND{-9.2f, 0, -11.7f};
constexpr Vec3 ACID_STAND{17.3f, 0, 2.0f};
constexpr Vec3 EXIT_STAND{0, 0, -12.6f};

float Flat(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

eng::LayerMask Obstacles() {
    return eng::Layers::GetMask({"Wall", "Door", "Enviroment"});
}

// A capsule-wide sweep along the floor from `from` to `to` meets nothing solid.
bool ClearWalk(Vec3 from, Vec3 to) {
    Vec3 d(to.x - from.x, 0, to.z - from.z);
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len < 1e-3f) return true;
    d /= len;
    const Vec3 origin(from.x, SWEEP_HEIGHT, from.z);
    return !eng::Physics::SphereCast(origin, SWEEP_RADIUS, d, len, Obstacles());
}

int32_t NearestWaypoint(const game::WaypointManager& graph, Vec3 at) {
    int32_t there = -1;
    float best = 1e9f;
    for (size_t k = 0; k < graph.nodes.size(); ++k) {
        const float d = glm::length(graph.nodes[k].position - at);
        if (d < best) {
            best = d;
            there = static_cast<int32_t>(k);
        }
    }
    return there;
}

// Waypoint `from` is `to` or has an edge leading to it: the evidence rule's neighbourhood.
bool SameOrLinked(const game::WaypointManager& graph, int32_t from, int32_t to) {
    if (from < 0 || to < 0) return false;
    if (from == to) return true;
    for (int32_t next : graph.nodes[static_cast<size_t>(from)].nextPointIndices)
        if (next == to) return true;
    return false;
}

// Student `w` stands at the waypoint nearest `at` or at one joined to it.
bool NearSameWaypoint(game::EntityManager& em, int32_t w, Vec3 at) {
    const game::WaypointManager* graph = game::WaypointManager::Instance();
    const int32_t mine = em.GetColdPool()[w].currentWaypointIndex;
    if (!graph || mine < 0) return false;
    int32_t there = -1;
    float best = 1e9f;
    for (size_t k = 0; k < graph->nodes.size(); ++k) {
        const float d = glm::length(graph->nodes[k].position - at);
        if (d < best) {
            best = d;
            there = static_cast<int32_t>(k);
        }
    }
    if (mine == there) return true;
    for (int32_t next : graph->nodes[static_cast<size_t>(mine)].nextPointIndices)
        if (next == there) return true;
    return false;
}

// Student `w` may face a new way before a strike lands: she is about to reach the waypoint she
// walks to (and turns onto the next stretch there), to arrive at her point (and take its
// facing), or to leave the point she uses.
bool AboutToTurn(const game::EntityManager& em, int32_t w) {
    const game::SchoolAgent& a = em.schoolAgent(w);
    const game::HotData& h = em.GetPool()[w];
    if (a.activity == game::SchoolActivity::UsingPoint)
        return em.playTime >= a.useUntil - TURN_WARNING;
    if (glm::length(h.moveDirection) < 1e-3f) return false;
    const game::WaypointManager* graph = game::WaypointManager::Instance();
    Vec3 next = em.GetColdPool()[w].targetDestination;  // the last stretch, to her point
    if (graph && a.hop >= 0 && a.hop < static_cast<int32_t>(graph->nodes.size()))
        next = graph->nodes[static_cast<size_t>(a.hop)].position;
    return Flat(h.position, next) < TURN_NEAR;
}

// Within a room, furniture in the straight line: the clear step of DETOUR_STEP metres whose
// direction turns least away from the target, or the target itself when none is clear.
Vec3 Detour(Vec3 me, Vec3 target) {
    const float heading = eng::HeadingOf(target.x - me.x, target.z - me.z);
    for (float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f}) {
        const Vec3 step = me + eng::FacingOf(heading + turn) * DETOUR_STEP;
        if (ClearWalk(me, step)) return step;
    }
    return target;
}

int32_t NearestVisibleWaypoint(Vec3 pos) {
    const game::WaypointManager* graph = game::WaypointManager::Instance();
    if (!graph) return -1;
    int32_t best = -1;
    float bestD = 1e9f;
    for (size_t k = 0; k < graph->nodes.size(); ++k) {
        const Vec3 p = graph->nodes[k].position;
        const float d = Flat(pos, p);
        if (d < bestD && ClearWalk(pos, p)) {
            bestD = d;
            best = static_cast<int32_t>(k);
        }
    }
    return best;
}

std::string Fmt(const char* f, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a);
    return buf;
}

}  // namespace

void SchoolAutopilot::Decide(const content::SchoolLevel& level) {
    if (!level.crowd || !level.crime.hand || dayOver_) return;
    LookAhead(level);
    switch (phase_) {
        case Phase::FindRival:
            FindRival(level);
            return;
        case Phase::Grab:
            Grab(level);
            return;
        case Phase::ToCloset:
            ToCloset(level);
            return;
        case Phase::ToAcid:
            ToAcid(level);
            return;
        case Phase::ToExit:
            ToExit(level);
            return;
        case Phase::Done:
            Stop(level);
            return;
    }
}

// Nobody but the rival herself would witness a kill at `at`: not by the witnesses' own rule,
// and, since the strike lands a third of a second after the tap, not by the same rule with a
// margin (farther, wider) for where each student faces now and where her walk turns her, and
// by no student in sight close by whichever way she faces (she may get up and turn).
bool SchoolAutopilot::Unseen(const content::SchoolLevel& level, Vec3 at) const {
    const game::EntityManager& em = *level.crowd;
    const eng::LayerMask sight = eng::Layers::GetMask({"Wall", "Enviroment"});
    // Students sit still through a lesson, but not through its end: all stand up and walk out
    // past the desks, so a body left there would be found before it is hidden.
    const bool lesson =
        level.schedule && level.schedule->CurrentPeriod() == game::SchoolPeriod::ClassTime;
    const bool lessonEndsSoon = lesson && level.schedule->TimeLeftInPeriod() < LESSON_END_MARGIN;
    if (lessonEndsSoon && em.schoolAgent(em.rivalId).activity == game::SchoolActivity::UsingPoint)
        return false;
    for (int32_t w = 1; w < game::MAX_ENTITIES; ++w) {
        if (w == em.rivalId || !game::IsAlive(em.GetPool()[w].state)) continue;
        if (em.WouldWitness(w, at)) return false;
        const game::HotData& h = em.GetPool()[w];
        const Vec3 d = at - h.position;
        const float dist = glm::length(d);
        // One who would come upon the body at once (the evidence rule's 10 m and waypoints),
        // turned toward it: the police would be on their way before it is hidden.
        if (dist < NOTICE_RANGE && glm::dot(d / std::max(dist, 1e-3f), eng::FacingOf(h.rotY)) > 0 &&
            NearSameWaypoint(*level.crowd, w, at))
            return false;
        if (dist > WATCH_MARGIN_RANGE) continue;
        if (dist < 1e-3f) return false;
        const Vec3 dir = d / dist;
        const bool facing = glm::dot(dir, eng::FacingOf(h.rotY)) > WATCH_MARGIN_COS;
        const float walk = glm::length(h.moveDirection);
        const bool turning =
            walk > 1e-3f && glm::dot(dir, h.moveDirection / walk) > WATCH_MARGIN_COS;
        // One close by may get up and turn round at any moment, unless she sits a lesson out
        // at her desk.
        const game::SchoolAgent& a = em.schoolAgent(w);
        const bool seated = lesson && !lessonEndsSoon &&
                            a.activity == game::SchoolActivity::UsingPoint &&
                            a.purpose == game::PoiKind::Study;
        if (!facing && !turning && !AboutToTurn(em, w) && (dist > WATCH_ANY_WAY || seated))
            continue;
        if (!eng::Physics::Raycast(h.position + Vec3(0, 1.5f, 0), dir, dist, sight)) return false;
        // A wall between them now may not be there a step later: one walking this way past a
        // door frame or a corner sees her before the strike has landed.
        if (walk < 1e-3f || !(facing || turning)) continue;
        const Vec3 ahead = h.position + h.moveDirection / walk * WALK_AHEAD;
        const Vec3 fromAhead = at - ahead;
        const float aheadDist = glm::length(fromAhead);
        if (aheadDist < 1e-3f) return false;
        if (!eng::Physics::Raycast(ahead + Vec3(0, 1.5f, 0), fromAhead / aheadDist, aheadDist,
                                   sight))
            return false;
    }
    return true;
}

// A student could come upon a body lying at `at` within the next moments: by the evidence
// rule (her waypoint or the one she walks to is the body's or joined to it, nearer than 10 m,
// looking its way), with a margin for the way she walks and turns.
bool SchoolAutopilot::Noticed(const content::SchoolLevel& level, Vec3 at, bool walkersOnly) const {
    const game::EntityManager& em = *level.crowd;
    const game::WaypointManager* graph = game::WaypointManager::Instance();
    if (!graph) return false;
    const int32_t there = NearestWaypoint(*graph, at);
    for (int32_t w = 1; w < game::MAX_ENTITIES; ++w) {
        if (w == em.rivalId || !game::IsAlive(em.GetPool()[w].state)) continue;
        const game::SchoolAgent& a = em.schoolAgent(w);
        if (a.activity == game::SchoolActivity::Panicking) continue;
        if (walkersOnly && glm::length(em.GetPool()[w].moveDirection) < 1e-3f) continue;
        const int32_t mine = level.crowd->GetColdPool()[w].currentWaypointIndex;
        if (!SameOrLinked(*graph, mine, there) && !SameOrLinked(*graph, a.hop, there)) continue;
        const game::HotData& h = em.GetPool()[w];
        const Vec3 d(at.x - h.position.x, 0, at.z - h.position.z);
        const float dist = glm::length(d);
        if (dist > NOTICE_MARGIN_RANGE) continue;
        if (dist < 1e-3f) return true;
        const Vec3 dir = d / dist;
        const float walk = glm::length(h.moveDirection);
        if (glm::dot(dir, eng::FacingOf(h.rotY)) > NOTICE_MARGIN_COS) return true;
        if (walk > 1e-3f && glm::dot(dir, h.moveDirection / walk) > NOTICE_MARGIN_COS) return true;
    }
    return false;
}

void SchoolAutopilot::FindRival(const content::SchoolLevel& level) {
    game::EntityManager& em = *level.crowd;
    const int32_t rival = em.rivalId;
    const game::HotData& her = em.GetPool()[rival];
    if (!game::IsAlive(her.state)) {  // the strike landed (or she left): on to the body
        stabbing_ = false;
        Stop(level);
        return;
    }
    const game::HotData& me = em.GetPool()[0];
    const float d = Flat(me.position, her.position);
    if (stabbing_) {
        // Keep on her through the wind-up so the strike finds her in reach.
        if (!level.crime.hand->isAttacking) stabbing_ = false;
        if (d > 0.75f)
            Steer(level, her.position);
        else
            Stop(level);
        return;
    }
    const bool unseen = Unseen(level, her.position);
    if (!unseen && d < FOLLOW_DISTANCE) {
        Stop(level);
        return;
    }
    if (d > STAB_REACH) {
        Approach(level, her.position, 0, STAB_REACH - 0.15f);
        return;
    }
    // In reach: turn to her, then stab.
    const Vec3 to(her.position.x - me.position.x, 0, her.position.z - me.position.z);
    const float facing = glm::dot(eng::FacingOf(me.rotY), to / std::max(d, 1e-3f));
    if (facing < STAB_FACING) {
        Steer(level, her.position);
        return;
    }
    Stop(level);
    if (eng::Time::Now() < nextTap_ || !level.hud.stabButton) return;
    eng::EventSystem::Tap(level.hud.stabButton);
    nextTap_ = eng::Time::Now() + TAP_INTERVAL;
    stabbing_ = true;
    Note("stab at the rival");
}

// Once the police are on their way the day ends when they come: only a knife still in her hand
// (or a witness who got away) loses it then, so the knife goes before the body is hidden.
bool SchoolAutopilot::PoliceComing(const content::SchoolLevel& level) const {
    return level.police && level.police->isTriggered();
}

void SchoolAutopilot::Grab(const content::SchoolLevel& level) {
    if (PoliceComing(level) && level.crime.hand->grabbedRagdoll == nullptr) {
        Note("the police are coming: the knife goes first");
        phase_ = Phase::ToAcid;
        hop_ = -1;
        return;
    }
    const game::RagdollManager* bodies = level.crime.bodies;
    if (!bodies || body_ < 0 || body_ >= bodies->listCount()) return;
    const game::RagdollInstance* r = bodies->listEntry(body_).instance;
    if (level.crime.hand->grabbedRagdoll == r) {
        Note("grabbed the body");
        phase_ = Phase::ToCloset;
        hop_ = -1;
        return;
    }
    if (!Approach(level, bodies->listEntry(body_).position, GRAB_DISTANCE, GRAB_DISTANCE - 0.2f))
        return;
    Stop(level);
    if (eng::Time::Now() < nextTap_ || !level.hud.dragButton) return;
    eng::EventSystem::Tap(level.hud.dragButton);
    nextTap_ = eng::Time::Now() + TAP_INTERVAL;
    // A grab of another body lets go again on the next tap.
}

void SchoolAutopilot::ToCloset(const content::SchoolLevel& level) {
    game::ClosetDoor* closet = level.crime.closets[0];
    if (!closet) return;
    if (closet->isContainingCorpse) {
        Note("the closet took the body");
        phase_ = Phase::ToAcid;
        hop_ = -1;
        return;
    }
    if (PoliceComing(level)) {  // the knife first; a body hidden now changes nothing
        if (!level.crime.hand->grabbedRagdoll) {
            Note("the police are coming: the knife goes first");
            phase_ = Phase::ToAcid;
            hop_ = -1;
        } else if (eng::Time::Now() >= nextTap_ && level.hud.dragButton) {
            Stop(level);
            eng::EventSystem::Tap(level.hud.dragButton);  // "Release"
            nextTap_ = eng::Time::Now() + TAP_INTERVAL;
        }
        return;
    }
    if (!level.crime.hand->grabbedRagdoll) {  // the body slipped away: fetch it again
        phase_ = Phase::Grab;
        return;
    }
    // The body trails behind her: where she stands now it lies a moment later. A step that
    // would bring it into someone's sight waits, unless it is in sight where it lies already.
    const Vec3 me = level.crowd->GetPool()[0].position;
    const Vec3 body = level.crime.hand->grabbedRagdoll->GetWorldPosition();
    const float now = eng::Time::Now();
    if (Flat(me, CLOSET_STAND) > 0.35f && now < waitUntil_ && Noticed(level, me, true) &&
        !Noticed(level, body, false)) {
        Stop(level);
        return;
    }
    if (!Noticed(level, me, true)) waitUntil_ = now + DRAG_WAIT;
    if (!Approach(level, CLOSET_STAND, 0.35f)) return;
    Stop(level);
    if (level.interaction->current() != closet || closet->isMoving) return;
    Tap(CLOSET_STAND, level);
}

void SchoolAutopilot::ToAcid(const content::SchoolLevel& level) {
    if (level.crime.hand->isKnifeDestroyed) {
        Note("the knife is gone in the acid");
        phase_ = Phase::ToExit;
        hop_ = -1;
        return;
    }
    if (!Approach(level, ACID_STAND, 0.35f)) return;
    Stop(level);
    if (level.interaction->current() == level.crime.acid) Tap(ACID_STAND, level);
}

void SchoolAutopilot::ToExit(const content::SchoolLevel& level) {
    if (!Approach(level, EXIT_STAND, 0.35f)) return;
    Stop(level);
    if (level.interaction->current() != level.exitDoor || eng::Time::Now() < nextTap_) return;
    Tap(EXIT_STAND, level);
    if (eng::Time::Now() >= nextTap_) return;  // no tap: the prompt is not up yet
    Note("leave by the exit");
}

void SchoolAutopilot::Tap(Vec3, const content::SchoolLevel& level) {
    if (eng::Time::Now() < nextTap_ || !level.hud.promptButton ||
        !level.hud.promptButton->activeSelf())
        return;
    eng::EventSystem::Tap(level.hud.promptButton);
    nextTap_ = eng::Time::Now() + TAP_INTERVAL;
}

bool SchoolAutopilot::Approach(const content::SchoolLevel& level, Vec3 target, float near,
                               float ring) {
    const Vec3 me = level.crowd->GetPool()[0].position;
    if (Flat(me, target) <= near) return true;
    Steer(level, NextPoint(level, target, ring));
    return false;
}

// Near the target with something in the straight line: the way over the floor grid, planned
// anew when the target has moved, once a second, or when the walk of the last plan is over.
bool SchoolAutopilot::RouteRound(Vec3 me, Vec3 target, float ring, Vec3& next) {
    const float now = eng::Time::Now();
    if (Flat(target, routeGoal_) > ROUTE_MOVED || now >= replanAt_ || route_.empty()) {
        routeFound_ = route_.Plan(me, target, ring > 0 ? std::min(RING_INNER, ring) : 0, ring);
        routeGoal_ = target;
        replanAt_ = now + ROUTE_REPLAN;
    }
    if (!routeFound_) return false;
    next = route_.Next(me);
    if (Flat(next, me) > 1e-3f) return true;
    replanAt_ = now;  // walked to its end and still not there: plan again next frame
    return false;
}

Vec3 SchoolAutopilot::NextPoint(const content::SchoolLevel& level, Vec3 target, float ring) {
    const Vec3 me = level.crowd->GetPool()[0].position;
    const float now = eng::Time::Now();
    if (Flat(me, stuckFrom_) > STUCK_PROGRESS) {
        stuckFrom_ = me;
        stuckSince_ = now;
    } else if (now - stuckSince_ > STUCK_TIME) {
        hop_ = -1;  // wedged: plan from the nearest waypoint in sight
        stuckSince_ = now;
        lastTarget_ = Vec3(1e9f);
        replanAt_ = now;
    }
    if (ClearWalk(me, target)) {
        hop_ = -1;
        route_.Clear();
        return target;
    }
    Vec3 round;
    if (Flat(me, target) < ROUTE_RANGE && RouteRound(me, target, ring, round)) {
        hop_ = -1;
        return round;
    }
    const game::WaypointManager* graph = game::WaypointManager::Instance();
    if (Flat(target, lastTarget_) > REPLAN_DISTANCE || hop_ < 0) {
        hop_ = NearestVisibleWaypoint(me);
        lastTarget_ = target;
        // The nearest waypoint may lie behind her: straight on to the one after it when that
        // is in the clear too.
        if (graph && hop_ >= 0) {
            const int32_t after = level.crowd->GetNextWaypointTowards(me, target, hop_);
            if (after >= 0 && ClearWalk(me, graph->nodes[static_cast<size_t>(after)].position))
                hop_ = after;
        }
    }
    if (!graph || hop_ < 0) return Detour(me, target);
    if (Flat(me, graph->nodes[static_cast<size_t>(hop_)].position) < WAYPOINT_REACHED) {
        const int32_t next = level.crowd->GetNextWaypointTowards(me, target, hop_);
        if (next < 0) return Detour(me, target);  // at the target's own waypoint: round the desks
        hop_ = next;
    }
    return graph->nodes[static_cast<size_t>(hop_)].position;
}

// Swipes the camera round behind the player, as a player turns it to see where she goes.
void SchoolAutopilot::LookAhead(const content::SchoolLevel& level) {
    const eng::Camera* cam = eng::Camera::main();
    auto* follow = cam ? cam->gameObject()->GetComponent<game::CameraController>() : nullptr;
    if (!follow || follow->sensitivity <= 0) return;
    float delta = level.crowd->GetPool()[0].rotY - follow->yaw();
    delta -= 360.0f * std::floor((delta + 180.0f) / 360.0f);  // -180..180
    delta = std::clamp(delta, -CAMERA_TURN_STEP, CAMERA_TURN_STEP);
    follow->Turn(eng::Vec2(delta / follow->sensitivity, 0));
}

void SchoolAutopilot::Steer(const content::SchoolLevel& level, Vec3 toward) {
    game::HotData& me = level.crowd->GetPool()[0];
    Vec3 d(toward.x - me.position.x, 0, toward.z - me.position.z);
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len < 1e-3f) return;
    me.moveDirection = d / len;
    level.crowd->SetState(0, EntityState::Run);
}

void SchoolAutopilot::Stop(const content::SchoolLevel& level) {
    game::HotData& me = level.crowd->GetPool()[0];
    if (me.moveDirection == Vec3(0.0f) && me.state == EntityState::Idle) return;
    me.moveDirection = Vec3(0.0f);
    level.crowd->SetState(0, EntityState::Idle);
}

std::vector<std::string> SchoolAutopilot::Observe(const content::SchoolLevel& level) {
    if (!level.crowd) return {};
    const game::EntityManager& em = *level.crowd;
    if (phase_ == Phase::FindRival && !game::IsAlive(em.GetPool()[em.rivalId].state) &&
        level.crime.bodies && level.crime.bodies->listCount() > 0) {
        body_ = level.crime.bodies->listCount() - 1;
        Note("the rival is dead; her body lies on the floor");
        phase_ = Phase::Grab;
        hop_ = -1;
    }
    const game::SchoolDayCounts n = em.CountSchoolDay();
    if (n.panicking + n.left > seenPanicking_ + seenLeft_) {
        for (int32_t k = seenPanicking_ + seenLeft_; k < n.panicking + n.left; ++k)
            Note(Fmt("a student panics (%d so far)", k + 1));
    }
    seenPanicking_ = n.panicking;
    if (n.left > seenLeft_) Note(Fmt("a student escaped by the exit (%d so far)", n.left));
    seenLeft_ = n.left;
    if (const game::EndScreen* end = level.endScreen) {
        if (end->witnesses() > seenWitnesses_)
            Note(Fmt("a witness got away (%d)", end->witnesses()));
        seenWitnesses_ = end->witnesses();
        if (end->IsShown() && !dayOver_) {
            dayOver_ = true;
            phase_ = Phase::Done;
            Note("the day is over");
        }
    }
    if (level.police && level.police->isTriggered() && !seenPolice_) {
        seenPolice_ = true;
        Note(Fmt("the police are called: they arrive in %d s",
                 static_cast<int>(std::ceil(level.police->timeToArrive()))));
    }
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

}  // namespace app

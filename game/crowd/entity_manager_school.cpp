// The school's decision tick, ten times a second while the crowd runs a school day (it replaces
// the arena's tick there). Each student lives by its desires:
//
// - Choosing: it claims a free point of interest of the kind its strongest desire asks for
//   (study: a desk; social: the break area's tables and lockers, preferring a place where
//   others already are, so students gather in groups; rest: benches, windows, sinks), trying
//   the weaker desires when no point of that kind is free. In a break the desks are not
//   chosen: the classrooms empty and a student who would rather study takes its next desire.
//   The point claimed for it at spawn is its first destination.
// - Walking: hop by hop over the waypoint graph with GetNextWaypointTowards; from the waypoint
//   nearest the point it walks straight on. When a closed door cuts every route it stands and
//   asks again each tick, never walking through; after BLOCKED_GIVE_UP seconds it gives the
//   point up and chooses anew.
// - UsingPoint: it stands on the point facing the point's direction (on a seat it sits, where
//   its type has a seated animation). During a lesson a desk is
//   kept until the lesson ends (the schedule's OnLessonEnd releases it); other uses last
//   USE_MIN..USE_MAX seconds, after which that desire falls, the others rise, and it chooses
//   again. A released claim (OnLessonStart, OnLessonEnd) sends it back to choosing.
// - Panicking: once its panicDesire is above PANIC_THRESHOLD (whatever raised it: a witnessed
//   kill, evidence found), it drops its point and runs at PANIC_SPEED along the graph to the
//   exit (_entrancePoint), where it leaves the level and reports OnEscape(isWitness) to the end
//   screen. The first student to panic calls the police; each later one brings them 10 s
//   closer (both through PoliceManager::Trigger). Panic is never calmed during the day.
//
// Before deciding, a student not yet panicking runs the evidence test (a body in sight makes her
// panic). Like the arena's tick it also picks levels of detail and runs the separation push,
// with the player as wide as her capsule, so a student can stand within the knife's reach.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"            // Required for: Log
#include "engine/core/random.h"         // Required for: Random
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/hud/settings.h"          // Required for: Settings
#include "game/interaction/door.h"
#include "game/navigation/waypoint_manager.h"  // Required for: PointOfInterest, WaypointNode
#include "game/presentation/sound_manager.h"   // Required for: SoundManager
#include "game/school/end_screen.h"            // Required for: EndScreen
#include "game/school/police_manager.h"        // Required for: PoliceManager
#include "game/school/school_schedule.h"       // Required for: SchoolSchedule, SchoolPeriod

namespace game {

namespace {

constexpr float SCHOOL_PLAYER_RADIUS = 0.35f;  // the player's capsule: students stand 0.7 m off
constexpr uint8_t PANIC_THRESHOLD = 99;        // panicDesire above this: the student panics
constexpr float HOP_REACHED_SQ = 0.36f;        // within 0.6 m a waypoint counts as reached
constexpr float POINT_REACHED_SQ = 0.04f;      // within 0.2 m the point is reached
constexpr float EXIT_REACHED_SQ = 0.64f;       // within 0.8 m of the exit the student is gone
constexpr float LEAVE_HOP_FIRST_SQ = 1.0f;  // farther than 1 m from its waypoint: walk there first
constexpr float BLOCKED_GIVE_UP = 15.0f;    // seconds at a closed door before choosing again
constexpr float USE_MIN = 8.0f, USE_MAX = 20.0f;  // seconds at a point outside lessons
constexpr float RETRY_WHEN_FULL = 2.0f;           // seconds before choosing again when all is taken
constexpr float GROUP_PULL = 4.0f;                // metres a present student makes a place nearer
constexpr uint8_t DESIRE_SPENT = 96;              // a used desire falls by this ...
constexpr uint8_t DESIRE_GROWN = 40;              // ... and the other two rise by this
constexpr float FOREVER = 1e30f;                  // a desk during a lesson: until the lesson ends

float FlatDistanceSq(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

uint8_t Lower(uint8_t v, uint8_t by) {
    return static_cast<uint8_t>(v > by ? v - by : 0);
}
uint8_t Raise(uint8_t v, uint8_t by) {
    return static_cast<uint8_t>(std::min(255, v + by));
}

bool InLesson() {
    const SchoolSchedule* schedule = SchoolSchedule::Instance();
    return schedule && schedule->CurrentPeriod() == SchoolPeriod::ClassTime;
}

int32_t OccupiedCount(const WaypointNode& node) {
    int32_t n = 0;
    for (const PointOfInterest& p : node.pointsOfInterest) n += p.isOccupied ? 1 : 0;
    return n;
}

}  // namespace

void EntityManager::SchoolDecisionTick() {
    ++_decisionTicks;
    const Vec3 camera = CameraPosition();
    const bool onlyLowQuality = Settings::UseOnlyLQ();
    if (!WaypointManager::Instance())
        eng::Log::ErrorOnce("EntityManager: WaypointManager missing!");
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        HotData& h = _hotPool[i];
        if (!IsAlive(h.state)) continue;
        ChooseLod(h, camera, onlyLowQuality);
        if (h.state == EntityState::Death || h.state == EntityState::Dummy) continue;
        // A body in sight raises her panic before she decides; one already fleeing adds nothing
        // more to the day's panic score.
        if (_schoolAgents[i].activity != SchoolActivity::Panicking) CheckEvidenceForEntity(i);
        DecideStudent(i);
    }
    // Students keep to the player's own capsule, not the arena's wider fighting ring, so the
    // knife (1 m) reaches one who stands beside her.
    _coldPool[0].radius = SCHOOL_PLAYER_RADIUS;
    SeparateBodies();
}

void EntityManager::DecideStudent(int32_t i) {
    SchoolAgent& a = _schoolAgents[i];
    ColdData& c = _coldPool[i];
    if (a.activity != SchoolActivity::Panicking && c.panicDesire > PANIC_THRESHOLD) StartPanic(i);

    switch (a.activity) {
        case SchoolActivity::Panicking:
            if (FlatDistanceSq(_hotPool[i].position, _entrancePoint) <= EXIT_REACHED_SQ) {
                LeaveLevel(i);
                return;
            }
            WalkRoute(i, _entrancePoint, EntityState::Run);
            return;
        case SchoolActivity::Left:
            return;
        case SchoolActivity::Choosing:
            ChooseNextPoint(i);
            return;
        case SchoolActivity::Walking:
            if (!c.isUsingPOI) {  // the claim was released on the way
                a.activity = SchoolActivity::Choosing;
                ChooseNextPoint(i);
                return;
            }
            if (a.hop < 0 &&
                FlatDistanceSq(_hotPool[i].position, c.targetDestination) <= POINT_REACHED_SQ) {
                ArriveAtPoint(i);
                return;
            }
            WalkRoute(i, c.targetDestination, EntityState::Walk);
            return;
        case SchoolActivity::UsingPoint:
            UsePoint(i);
            return;
    }
}

void EntityManager::ChooseNextPoint(int32_t i) {
    SchoolAgent& a = _schoolAgents[i];
    ColdData& c = _coldPool[i];
    HotData& h = _hotPool[i];
    h.moveDirection = Vec3(0.0f);
    SetState(i, EntityState::Idle);
    WaypointManager* graph = WaypointManager::Instance();
    if (!graph) return;

    // The point claimed at spawn becomes the first destination and, from now on, a claim the
    // student holds (and gives up through ReleasePOI).
    if (!c.isUsingPOI && c.assignedPOIIndex >= 0 && c.targetWaypointIndex >= 0 &&
        c.targetWaypointIndex < static_cast<int32_t>(graph->nodes.size())) {
        const WaypointNode& node = graph->nodes[static_cast<size_t>(c.targetWaypointIndex)];
        if (c.assignedPOIIndex < static_cast<int32_t>(node.pointsOfInterest.size())) {
            c.isUsingPOI = 1;
            a.purpose = node.pointsOfInterest[static_cast<size_t>(c.assignedPOIIndex)].kind;
            a.activity = SchoolActivity::Walking;
            a.hop = -1;
            a.blockedSince = -1;
            return;
        }
    }
    if (playTime < a.retryAt) return;

    // The desires from the strongest down; ties go to study, then social.
    PoiKind order[POI_KIND_COUNT] = {PoiKind::Study, PoiKind::Social, PoiKind::Rest};
    const uint8_t value[POI_KIND_COUNT] = {c.studyDesire, c.socialDesire, c.restDesire};
    // An insertion sort of three that keeps ties in order (std::stable_sort may allocate).
    for (int k = 1; k < POI_KIND_COUNT; ++k)
        for (int j = k;
             j > 0 && value[static_cast<int>(order[j])] > value[static_cast<int>(order[j - 1])];
             --j)
            std::swap(order[j], order[j - 1]);
    const bool inBreak = SchoolSchedule::Instance() &&
                         SchoolSchedule::Instance()->CurrentPeriod() == SchoolPeriod::BreakTime;
    for (const PoiKind kind : order) {
        if (inBreak && kind == PoiKind::Study) continue;
        if (!ClaimPointFor(i, kind)) continue;
        a.purpose = kind;
        a.activity = SchoolActivity::Walking;
        a.hop = -1;
        a.blockedSince = -1;
        return;
    }
    a.retryAt = playTime + RETRY_WHEN_FULL;
}

bool EntityManager::ClaimPointFor(int32_t i, PoiKind kind) {
    WaypointManager* graph = WaypointManager::Instance();
    if (!graph) return false;
    const Vec3 at = _hotPool[i].position;
    // Desks: the nearest free one. Meeting places: near, and nearer still for every student
    // already there. Resting places: any free one, at random, so they spread out.
    const float jitter = kind == PoiKind::Rest ? 400.0f : kind == PoiKind::Social ? 25.0f : 0.0f;
    float best = INFINITY;
    int32_t bestNode = -1, bestPoint = -1;
    const int32_t count =
        std::min(static_cast<int32_t>(graph->nodes.size()), static_cast<int32_t>(WAYPOINTS_LIMIT));
    for (int32_t w = 0; w < count; ++w) {
        const WaypointNode& node = graph->nodes[static_cast<size_t>(w)];
        const float pull = kind == PoiKind::Social ? GROUP_PULL * OccupiedCount(node) : 0.0f;
        for (size_t p = 0; p < node.pointsOfInterest.size(); ++p) {
            const PointOfInterest& poi = node.pointsOfInterest[p];
            if (poi.isOccupied || poi.kind != kind) continue;
            const float d = std::sqrt(FlatDistanceSq(at, poi.position)) - pull;
            const float score = d * d * (d < 0 ? -1.0f : 1.0f) +
                                (jitter > 0 ? eng::Random::Range(0.0f, jitter) : 0.0f);
            if (score < best) {
                best = score;
                bestNode = w;
                bestPoint = static_cast<int32_t>(p);
            }
        }
    }
    if (bestNode < 0) return false;
    PointOfInterest& poi = graph->nodes[static_cast<size_t>(bestNode)]
                               .pointsOfInterest[static_cast<size_t>(bestPoint)];
    poi.isOccupied = true;
    ColdData& c = _coldPool[i];
    c.targetWaypointIndex = bestNode;
    c.assignedPOIIndex = bestPoint;
    c.targetDestination = poi.position;
    c.isUsingPOI = 1;
    return true;
}

void EntityManager::WalkRoute(int32_t i, Vec3 target, EntityState moveState) {
    SchoolAgent& a = _schoolAgents[i];
    ColdData& c = _coldPool[i];
    HotData& h = _hotPool[i];
    const WaypointManager* graph = WaypointManager::Instance();
    if (!graph || graph->nodes.empty()) {
        MoveTo(i, target, moveState);
        return;
    }
    const int32_t nodeCount = static_cast<int32_t>(graph->nodes.size());
    if (c.currentWaypointIndex < 0 || c.currentWaypointIndex >= nodeCount)
        c.currentWaypointIndex = GetNearestWaypoint(h.position);

    // A hop that reached its waypoint makes it the current one; a hop whose door has closed
    // since it was chosen is dropped and the route asked for again.
    if (a.hop >= 0 && a.hop < nodeCount) {
        const WaypointNode& hopNode = graph->nodes[static_cast<size_t>(a.hop)];
        if (FlatDistanceSq(h.position, hopNode.position) <= HOP_REACHED_SQ) {
            c.currentWaypointIndex = a.hop;
            a.hop = -1;
        } else if (hopNode.door && hopNode.door->isClosed) {
            a.hop = -1;
        }
    }
    if (a.hop < 0) {
        const WaypointNode& here = graph->nodes[static_cast<size_t>(c.currentWaypointIndex)];
        const int32_t goal = GetNearestWaypoint(target);
        if (c.currentWaypointIndex == goal) {
            a.blockedSince = -1;
            MoveTo(i, target, moveState);  // the last stretch, inside the goal's room
            return;
        }
        // Off its waypoint (at a desk, say): back onto the graph before the route goes on.
        if (FlatDistanceSq(h.position, here.position) > LEAVE_HOP_FIRST_SQ) {
            a.hop = c.currentWaypointIndex;
        } else {
            a.hop = GetNextWaypointTowards(h.position, target, c.currentWaypointIndex);
        }
        if (a.hop < 0) {
            // Every route is shut by a door: wait here and ask again on the next tick.
            h.moveDirection = Vec3(0.0f);
            SetState(i, EntityState::Idle);
            if (a.blockedSince < 0) a.blockedSince = playTime;
            if (a.activity == SchoolActivity::Walking &&
                playTime - a.blockedSince >= BLOCKED_GIVE_UP) {
                ReleasePOI(i);
                a.activity = SchoolActivity::Choosing;
                a.retryAt = playTime + RETRY_WHEN_FULL;
            }
            return;
        }
    }
    a.blockedSince = -1;
    MoveTo(i, graph->nodes[static_cast<size_t>(a.hop)].position, moveState);
    // A panicking student runs at PANIC_SPEED; the hot update moves every student at WALK_SPEED
    // times the length of its direction.
    if (a.activity == SchoolActivity::Panicking) h.moveDirection *= PANIC_SPEED / WALK_SPEED;
}

void EntityManager::ArriveAtPoint(int32_t i) {
    SchoolAgent& a = _schoolAgents[i];
    ColdData& c = _coldPool[i];
    HotData& h = _hotPool[i];
    const WaypointManager* graph = WaypointManager::Instance();
    h.moveDirection = Vec3(0.0f);
    h.position.x = c.targetDestination.x;
    h.position.z = c.targetDestination.z;
    bool seat = false;
    if (graph && c.targetWaypointIndex >= 0 &&
        c.targetWaypointIndex < static_cast<int32_t>(graph->nodes.size())) {
        const WaypointNode& node = graph->nodes[static_cast<size_t>(c.targetWaypointIndex)];
        if (c.assignedPOIIndex >= 0 &&
            c.assignedPOIIndex < static_cast<int32_t>(node.pointsOfInterest.size())) {
            const PointOfInterest& poi =
                node.pointsOfInterest[static_cast<size_t>(c.assignedPOIIndex)];
            const Vec3 facing = poi.rotation * Vec3(0, 0, 1);
            h.rotY = eng::HeadingOf(facing.x, facing.z);
            seat = poi.isSeat;
        }
        c.currentWaypointIndex = c.targetWaypointIndex;  // the point belongs to that room
    }
    SetState(i, EntityState::Idle);
    if (seat) SitDown(i);
    a.activity = SchoolActivity::UsingPoint;
    a.hop = -1;
    a.useUntil = a.purpose == PoiKind::Study && InLesson()
                     ? FOREVER
                     : playTime + eng::Random::Range(USE_MIN, USE_MAX);
}

void EntityManager::SitDown(int32_t i) {
    HotData& h = _hotPool[i];
    if (h.typeId >= entityConfigs.size()) return;
    const StateAnimationData& seated = entityConfigs[h.typeId].seatedAnimation;
    if (seated.sourceClip.empty()) return;  // the type stands on seats
    h.animTime = 0;
    h.atlasOffset = seated.atlasOffset;
    h.atlasScale = seated.atlasScale;
    h.animLength = seated.animLength;
}

void EntityManager::UsePoint(int32_t i) {
    SchoolAgent& a = _schoolAgents[i];
    ColdData& c = _coldPool[i];
    HotData& h = _hotPool[i];
    if (!c.isUsingPOI) {  // released by the lessons
        a.activity = SchoolActivity::Choosing;
        ChooseNextPoint(i);
        return;
    }
    // Stay put on the point: passers-by do not shove a seated student off it.
    h.moveDirection = Vec3(0.0f);
    h.pushVelocity = Vec3(0.0f);
    h.position.x = c.targetDestination.x;
    h.position.z = c.targetDestination.z;
    if (playTime < a.useUntil) return;

    ReleasePOI(i);
    uint8_t* desire[POI_KIND_COUNT] = {&c.studyDesire, &c.socialDesire, &c.restDesire};
    for (int k = 0; k < POI_KIND_COUNT; ++k)
        *desire[k] = k == static_cast<int>(a.purpose) ? Lower(*desire[k], DESIRE_SPENT)
                                                      : Raise(*desire[k], DESIRE_GROWN);
    a.activity = SchoolActivity::Choosing;
    ChooseNextPoint(i);
}

void EntityManager::StartPanic(int32_t i) {
    ReleasePOI(i);
    SchoolAgent& a = _schoolAgents[i];
    a.activity = SchoolActivity::Panicking;
    SoundManager::PlayAt("StudentPanic", _hotPool[i].position);
    SoundManager::musicMood.tension = 1;  // the day turns: the music follows
    a.hop = -1;
    a.blockedSince = -1;
    ++_panickedSoFar;
    // The first panicking student calls the police, each later one hurries them on.
    if (PoliceManager* police = PoliceManager::Instance())
        police->Trigger();
    else
        eng::Log::ErrorOnce("EntityManager: PoliceManager missing!");
}

void EntityManager::LeaveLevel(int32_t i) {
    ReleasePOI(i);
    _hotPool[i].moveDirection = Vec3(0.0f);
    _hotPool[i].pushVelocity = Vec3(0.0f);
    _schoolAgents[i].activity = SchoolActivity::Left;
    SetState(i, EntityState::Inactive);
    if (EndScreen* end = EndScreen::Instance())
        end->OnEscape(_coldPool[i].isWitness != 0);
    else
        eng::Log::ErrorOnce("EntityManager: EndScreen missing!");
}

SchoolDayCounts EntityManager::CountSchoolDay() const {
    SchoolDayCounts n;
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        const SchoolAgent& a = _schoolAgents[i];
        if (a.activity == SchoolActivity::Left) {
            ++n.left;
            continue;
        }
        const EntityState s = _hotPool[i].state;
        if (!IsAlive(s) || s == EntityState::Death || s == EntityState::Dummy) continue;
        switch (a.activity) {
            case SchoolActivity::UsingPoint:
                ++(a.purpose == PoiKind::Study ? n.atDesks : n.atOtherPoints);
                break;
            case SchoolActivity::Panicking:
                ++n.panicking;
                break;
            default:
                ++n.walking;
                break;
        }
    }
    return n;
}

}  // namespace game

// school_autopilot.h — a player of the school day, decided frame by frame: the perfect crime.
//
// It steers the player as the stick does (a direction for slot 0), swipes the camera round
// behind her as a player turns it to see ahead, and uses the HUD's buttons:
// it finds the rival, follows her until no student could witness a kill where she stands (the
// knife's own witness rule), closes in and stabs; it grabs her body, drags it to the first
// washroom closet, opens it and hides the body; it destroys the knife in the acid and leaves by
// the exit. Routes run straight while a capsule-wide sweep finds no wall, door or furniture in
// the way, else hop along the school's waypoint graph. After each frame it reports what the day
// brought (its own steps, panics, the police, escapes, the end) as event lines.
#pragma once

#include <string>
#include <vector>

#include "app/floor_route.h"    // Required for: FloorRoute
#include "engine/core/mathf.h"  // Required for: Vec3

namespace content {
struct SchoolLevel;
}

namespace app {

class SchoolAutopilot {
public:
    enum class Phase { FindRival, Grab, ToCloset, ToAcid, ToExit, Done };

    // Steers and taps what a player would before the next frame.
    void Decide(const content::SchoolLevel& level);
    // What the last frame brought, one line each (without the time), taken from the pilot.
    std::vector<std::string> Observe(const content::SchoolLevel& level);
    Phase phase() const { return phase_; }
    bool dayOver() const { return dayOver_; }

private:
    void FindRival(const content::SchoolLevel& level);
    void Grab(const content::SchoolLevel& level);
    void ToCloset(const content::SchoolLevel& level);
    void ToAcid(const content::SchoolLevel& level);
    void ToExit(const content::SchoolLevel& level);
    // Walks (runs) toward `target`; true once within `near` metres of it (flat). Round the
    // furniture near it, the walk ends anywhere within `ring` metres of it (0: on it).
    bool Approach(const content::SchoolLevel& level, eng::Vec3 target, float near, float ring = 0);
    void Steer(const content::SchoolLevel& level, eng::Vec3 toward);
    void LookAhead(const content::SchoolLevel& level);
    void Stop(const content::SchoolLevel& level);
    eng::Vec3 NextPoint(const content::SchoolLevel& level, eng::Vec3 target, float ring);
    bool RouteRound(eng::Vec3 me, eng::Vec3 target, float ring, eng::Vec3& next);
    bool Unseen(const content::SchoolLevel& level, eng::Vec3 at) const;
    bool PoliceComing(const content::SchoolLevel& level) const;
    bool Noticed(const content::SchoolLevel& level, eng::Vec3 at, bool walkersOnly) const;
    void Tap(eng::Vec3 where, const content::SchoolLevel& level);
    void Note(std::string what) { events_.push_back(std::move(what)); }

    Phase phase_ = Phase::FindRival;
    int32_t hop_ = -1;            // the waypoint steered to, -1 straight at the target
    eng::Vec3 lastTarget_{1e9f};  // the route is planned anew when the target moves far
    eng::Vec3 stuckFrom_{0.0f};   // where the player was at stuckSince_
    float stuckSince_ = 0;        // game time of the last clear progress
    float waitUntil_ = 0;         // game time until which the body may be held back
    float nextTap_ = 0;           // game time before which no button is tapped again
    FloorRoute route_;            // round the furniture, planned near the target
    eng::Vec3 routeGoal_{1e9f};   // the target route_ was planned to
    float replanAt_ = 0;          // game time when route_ is planned anew
    bool routeFound_ = false;     // route_ leads to routeGoal_
    int32_t body_ = -1;           // the rival's entry in the corpse list
    bool stabbing_ = false;       // a stab was started and has not played out
    bool dayOver_ = false;
    std::vector<std::string> events_;
    // What Observe saw last.
    int32_t seenPanicking_ = 0;
    int32_t seenLeft_ = 0;
    int32_t seenWitnesses_ = 0;
    bool seenPolice_ = false;
};

}  // namespace app

// entity_manager_school_records.h — what each student does during the school day.
//
// One record per slot beside the crowd's pools, read and written only by the school's decision
// tick: the activity (choosing a point, walking to it, using it, panicking, gone), what the
// claimed point is for, the waypoint of the current hop and two clocks. Also the tally of the
// crowd by activity that the headless run prints and the tests read.
#pragma once

#include <cstdint>

#include "game/navigation/poi_kind.h"  // Required for: PoiKind

namespace game {

enum class SchoolActivity : uint8_t {
    Choosing = 0,    // picks its next point of interest on the next tick
    Walking = 1,     // routed hop by hop toward its claimed point
    UsingPoint = 2,  // stands or sits at its point, facing the point's direction
    Panicking = 3,   // runs to the exit along the graph
    Left = 4,        // left the level through the exit
};

struct SchoolAgent {
    SchoolActivity activity = SchoolActivity::Choosing;
    PoiKind purpose = PoiKind::Study;  // kind of the claimed point
    int32_t hop = -1;                  // waypoint walked to now, -1 = none chosen
    float useUntil = 0;                // play time at which the point is given up
    float blockedSince = -1;           // play time a closed door first blocked the route, -1 none
    float retryAt = 0;                 // play time of the next choice when nothing was free
};

// Students by what they do; the rest of the crowd is not counted.
struct SchoolDayCounts {
    int32_t atDesks = 0;        // using a desk
    int32_t walking = 0;        // walking, waiting at a closed door or choosing
    int32_t atOtherPoints = 0;  // using a point that is not a desk
    int32_t panicking = 0;
    int32_t left = 0;  // gone through the exit
};

}  // namespace game

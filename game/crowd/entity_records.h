// entity_records.h — the crowd's plain records and constants.
//
// Every character the crowd knows, the player included, is a slot in three parallel pools:
// HotData (touched every frame, read by the renderer), ColdData (decisions and routing) and
// EntityData (combat statistics and rewards). Records start all zero; the manager's creation
// and spawning give each field its meaning. Slot 0 is the player, slot 1 the boss or the
// training dummy, slots 2..99 ordinary enemies. A state above Dead means alive and present.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"  // Required for: Vec3

namespace game {

using eng::Vec3;

// The game's pools hold 100 slots. A build may raise that (-DMF_MAX_ENTITIES=10000) to measure
// the crowd code at scale; the game itself is always built with 100.
#ifndef MF_MAX_ENTITIES
#define MF_MAX_ENTITIES 100
#endif
constexpr int32_t MAX_ENTITIES = MF_MAX_ENTITIES;  // slots per pool, the player's included
static_assert(MAX_ENTITIES >= 100, "the arena's slots 0..99 must exist");
constexpr int32_t MAX_WAVE_ENTITIES = 30;          // the arena's waves fill slots 2..29
constexpr float COLD_TICK_RATE = 0.1f;             // seconds between decision ticks
constexpr int32_t WALL_COLLISION_MAX_RESERVE = 8;  // wall-collider scratch capacity
constexpr float WALK_SPEED = 2.0f;                 // entity speed, metres per second
constexpr float PANIC_SPEED = 2.0f;                // a panicking entity runs no faster
constexpr int32_t MAX_EVIDENCE = 64;               // evidence pool slots
constexpr int32_t WAYPOINTS_LIMIT = 50;            // capacity of the path-search arrays
constexpr int32_t MAX_HIT_RINGS = 7;               // hit-ring pool slots
constexpr float HIT_RING_DURATION = 0.15f;         // seconds a hit ring lives
constexpr int32_t MAX_LOD_LEVELS = 2;              // levels of detail per entity type
constexpr int32_t MAX_TYPES = 5;                   // entity types the draw tables hold

enum class EntityState : uint8_t {
    Inactive = 0,  // free slot
    Dead = 1,      // the player after death
    Idle = 2,
    Walk = 3,
    Run = 4,
    Death = 5,  // dying animation playing
    Attack = 6,
    Dummy = 7,     // training dummy: targetable, never moves or attacks
    StateMax = 8,  // count marker, never stored
};

// Name of a state as written in data files and logs ("Idle"); "" for StateMax and beyond.
const char* EntityStateName(EntityState s);
// Parses a state name; false when `name` is not a storable state.
bool ParseEntityState(const char* name, EntityState& out);

inline bool IsAlive(EntityState s) {
    return s > EntityState::Dead;
}

struct Tint {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Tint&) const = default;
};

struct HotData {
    Vec3 position{0.0f};       // world position, metres
    Vec3 moveDirection{0.0f};  // desired direction; the stick vector for the player
    Vec3 pushVelocity{0.0f};   // separation push, m/s (x, z), decays every frame
    float rotY = 0;            // heading, degrees; faces (sin rotY, 0, cos rotY)
    float animTime = 0;        // seconds since the current state's animation started
    float animLength = 0;      // length of that animation, seconds
    float atlasOffset = 0;     // its start in the animation atlas
    float atlasScale = 0;      // its extent in the atlas
    Tint tint;                 // instance colour
    uint8_t typeId = 0;        // index into the entity types; 0 is the player's
    EntityState state = EntityState::Inactive;
    uint8_t currentLod = 0;      // 0, 1, or 255 = culled
    uint8_t attackCooldown = 0;  // decision ticks before the next strike
};

struct ColdData {
    Vec3 targetDestination{0.0f};      // where the entity is heading
    float radius = 0;                  // body radius for the separation pass
    int32_t currentWaypointIndex = 0;  // nearest waypoint, -1 = none
    int32_t targetWaypointIndex = 0;   // waypoint of the claimed point of interest, -1 = none
    int32_t assignedPOIIndex = 0;      // claimed point within that waypoint, -1 = none
    int32_t targetEntityId = 0;        // slot the entity is interested in
    uint8_t isSuspicious = 0;          // flag 0/1
    uint8_t isUsingPOI = 0;            // flag 0/1: occupies its point of interest
    uint8_t footstepPlayed = 0;        // footstep phase marker 0, 1, 2
    uint8_t isWitness = 0;             // flag 0/1
    uint8_t studyDesire = 0;           // 0..255
    uint8_t socialDesire = 0;          // 0..255
    uint8_t restDesire = 0;            // 0..255
    uint8_t panicDesire = 0;           // 0..255, additions wrap
};

struct EntityData {
    float health = 0;       // current hit points
    float healthMax = 0;    // base maximum (the player's before equipment)
    int32_t armor = 0;      // base armour
    int32_t damage = 0;     // base damage per strike
    int32_t baseExp = 0;    // experience granted on kill
    int32_t baseSp = 0;     // skill-point reward
    int32_t baseGold = 0;   // gold reward basis on kill
    uint8_t level = 0;      // at least 1 once spawned
    uint8_t enemyType = 0;  // 1 normal, 2..4 elite tiers, 10 boss
    uint8_t _pad1 = 0;
    uint8_t _pad2 = 0;
};

// One short ring effect where a strike landed.
struct HitRingLogic {
    Vec3 pos{0.0f};  // world position
    float age = 0;   // 0..1 over HIT_RING_DURATION
    bool active = false;
};

// The same four bytes read as a float or as an integer: a packed colour rides in a float lane.
union FloatUintUnion {
    float f;
    uint32_t ui;
};

// r | g << 8 | b << 16 | a << 24 in a float lane: how the crowd's shaders receive a tint.
inline float PackTint(Tint t) {
    FloatUintUnion u;
    u.ui = static_cast<uint32_t>(t.r) | static_cast<uint32_t>(t.g) << 8 |
           static_cast<uint32_t>(t.b) << 16 | static_cast<uint32_t>(t.a) << 24;
    return u.f;
}

enum class EvidenceType : uint8_t {
    Inactive = 0,
    Weapon = 1,
    Corpse = 2,
    EvidenceMax = 3,  // count marker, never stored
};

// One thing that betrays the player: where it lies, the waypoint nearest to it, who made it and
// how much panic it adds to whoever notices it.
struct EvidenceData {
    Vec3 position{0.0f};          // world position
    float timer = 0;              // duration given at creation, seconds (not counted down)
    int32_t waypointIndex = 0;    // waypoint nearest to position
    int32_t creatorEntityId = 0;  // slot that made it (0 = the player)
    int32_t power = 0;            // panic added to a noticing entity and to the day's score
    EvidenceType typeId = EvidenceType::Inactive;
    bool isActive = false;  // slot in use
};

}  // namespace game

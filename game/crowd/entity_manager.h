// entity_manager.h — the owner of the crowd.
//
// Holds the three entity pools (slot 0 the player, slot 1 the boss or dummy, 2..99 enemies)
// and runs the whole crowd from one per-frame callback: play time, the player's move through
// its character controller, direct integration of every other live entity, and the decision
// tick every COLD_TICK_RATE seconds of scaled time. Other subsystems read and write the pools
// through Instance(). The implementation is split by concern: creation and spawning
// (entity_manager_spawn.cpp), the frame and movement (entity_manager_move.cpp), the decision
// tick (entity_manager_tick.cpp), the sword strike (entity_manager_combat.cpp), the drawing
// pass that lays the crowd out for the instanced shaders (entity_manager_draw.cpp), the knife
// strike and kills (entity_manager_knife.cpp) and the evidence records
// (entity_manager_evidence.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/mathf.h"                         // Required for: Vec3, Vec4
#include "engine/render/property_block.h"              // Required for: MaterialPropertyBlock
#include "engine/scene/component.h"                    // Required for: Component
#include "game/crowd/crowd_looks.h"                    // Required for: SlotLook, MAX_LOOK_VARIANTS
#include "game/crowd/entity_config.h"                  // Required for: EntityConfigSO
#include "game/crowd/entity_manager_school_records.h"  // Required for: SchoolAgent, SchoolDayCounts
#include "game/crowd/entity_records.h"                 // Required for: Tint, HotData, ColdData
#include "game/crowd/separation_grid.h"                // Required for: SeparationGrid

namespace eng {
struct Material;
struct Mesh;
class Animator;
class CharacterController;
class Transform;
}  // namespace eng

namespace game {

class DamageNumbersManager;
class MoveSpeedSource;

class EntityManager : public eng::Component {
public:
    static EntityManager* Instance() { return instance_; }
    static const int32_t IsDeadHash;            // animator boolean "Dead"
    static const int32_t HitRingDataArrayID;    // "_HitRingDataArray"
    static const int32_t WebGLPosRotArrayID;    // "_WebGLPosRotArray"
    static const int32_t WebGLAnimDataArrayID;  // "_WebGLAnimDataArray"
    static const int32_t BaseInstanceID;        // "_BaseInstanceID"

    // Set in the scene.
    std::vector<EntityConfigSO> entityConfigs;      // indexed by typeId; 0 is the player's type
    MoveSpeedSource* actorCustomization = nullptr;  // the player's speed
    eng::CharacterController* _cc = nullptr;        // moves the player
    eng::Transform* _pt = nullptr;                  // the player character's transform
    eng::Animator* _animator = nullptr;             // the player character's animator
    Vec3 _hideRoomPosition{0.0f};                   // where hidden bodies go
    eng::Transform* _hideRoomTransform = nullptr;
    Vec3 _entrancePoint{0.0f};   // where students leave
    float lod0Distance = 10.0f;  // metres; nearer than this draws level 0
    game::DamageNumbersManager* DamageNumbersManager = nullptr;  // floating numbers; may be none
    const eng::Mesh* quadMesh = nullptr;                         // the hit rings' quad
    const eng::Material* _hitRingMaterial = nullptr;             // the ring shader
    const eng::Mesh* _shadowQuadMesh = nullptr;                  // the blob shadows' quad
    const eng::Material* _shadowMaterial = nullptr;              // the blob shadow shader

    // Runtime state other subsystems read or write.
    float playTime = 0;                 // seconds of play
    int32_t rivalId = 0;                // the rival's slot, 1..99
    bool _autoBattle = false;           // auto-battle on
    bool _isManualInputActive = false;  // the player touches the stick
    int32_t bestTarget = 0;             // nearest live enemy, 0 = none
    bool draggingABody = false;         // a body is being dragged
    std::vector<Vec3> _deskPositions;   // where the level's desks stood

    HotData* GetPool() { return _hotPool; }
    const HotData* GetPool() const { return _hotPool; }
    EntityData* GetDataPool() { return _entityDataPool; }
    ColdData* GetColdPool() { return _coldPool; }
    const ColdData* GetColdPool() const { return _coldPool; }

    void SpawnEntity(int32_t index, uint8_t typeId, uint8_t level, Vec3 spawnPos,
                     EntityState initialState);
    void SetState(int32_t index, EntityState newState);
    void DeactivateAllStudents();
    void SyncPlayerTransform(Vec3 pos, float rotationY);
    void StartStreamingSpawn(int32_t count);

    uint64_t decisionTickCount() const { return _decisionTicks; }

    // Auto-battle (the auto-hunt button): walks the player to the nearest enemy and attacks.
    bool IsAutoHunting() const { return _autoBattle; }
    void ToggleAutoHunt();

    // The sword strike: up to seven enemies within `radius` and 60° of slot 0's facing, with
    // the equipment's totals; 0 nothing hit, 1 hit, 2 at least one critical hit. `center` is
    // not used: the strike is always measured from slot 0.
    int32_t ApplyDamageInArea(Vec3 center, float radius);
    void SpawnHitRing(Vec3 worldPos);
    const HitRingLogic& hitRing(int k) const { return _hitRingPool[k]; }

    // The knife (entity_manager_knife.cpp): the strike frame of the stab kills the nearest live
    // entity within 1 m and 45° of slot 0's facing and alarms everyone who sees it; a kill turns
    // the entity into a ragdoll body and frees its slot.
    void OnMeleeStrike();
    // The entity a stab struck now would kill, or -1 when none is in reach and in the cone.
    int32_t KnifeVictimNow() const;
    // A slot drawn lit up (the student the knife would reach), -1 for none; drawing only.
    int32_t highlightedSlot = -1;
    // Whether live entity `watcher` would witness a kill at `at`: the knife's witness rule
    // (within 15 m, facing it within about 60°, nothing on "Wall" or "Enviroment" between).
    bool WouldWitness(int32_t watcher, Vec3 at) const;
    void KillEntity(int32_t index, Vec3 force);

    // Evidence (entity_manager_evidence.cpp): bodies and weapons that betray the player.
    int32_t CreateEvidence(int32_t owner, EvidenceType type, Vec3 pos, int32_t power,
                           float duration);  // the record's index, -1 when all are in use
    void UpdateEvidencePosition(int32_t index, Vec3 pos);
    void CheckEvidenceForEntity(int32_t entityIndex);  // alarms it by at most one record
    Vec3 GetHideRoomPosition() const { return _hideRoomPosition; }
    const EvidenceData& evidence(int32_t k) const { return _evidencePool[k]; }

    // What the last frame's drawing laid out (for the renderer's tests and tools).
    const eng::Vec4* instancePosRot() const { return _webglPosRotArray; }
    const eng::Vec4* instanceAnimData() const { return _webglAnimDataArray; }
    // Degrees the head of slot `i` is drawn turned from its body (toward a cry nearby).
    float headYaw(int32_t i) const { return _headYaw[i]; }
    // The bone whose vertices turn with the head and its joint in the bind pose (model
    // space), set by the level for its crowd's skeleton; -1: heads never turn.
    int32_t headBone = -1;
    Vec3 headJoint{0.0f};
    // Seconds of white flash left on slot `i` since it was last hurt (0 when none).
    float hitFlashLeft(int32_t i) const { return _hitFlashLeft[i]; }
    static constexpr float HIT_FLASH_DURATION = 0.12f;   // seconds a hurt enemy flashes white
    static constexpr float CROWD_OUTLINE_WIDTH = 0.03f;  // metres, near level of detail only
    const eng::Vec4* hitRingData() const { return _hitRingDataWebGL; }
    // Instances of `type` at `lod` over its look variants; the first index of its first group.
    int32_t groupCount(int type, int lod) const;
    int32_t groupOffset(int type, int lod) const { return _groupOffsets[type][0][lod]; }
    // The look slot `i` is drawn with (fixed for the scene, see crowd_looks.h).
    const SlotLook& slotLook(int32_t i) const { return _slotLooks[i]; }

    // Tint of an ordinary enemy of `level` before the elite roll.
    static Tint LevelTint(int level);

    // The school day: routing over the waypoint graph (entity_manager_routing.cpp) and the
    // school's decision tick (entity_manager_school.cpp). The level that builds a school crowd
    // calls UseSchoolDecisionTick once; every other crowd runs the arena's tick.
    void UseSchoolDecisionTick() { _decisionTick = &EntityManager::SchoolDecisionTick; }
    // The next waypoint after `startIdx` on the shortest open path toward the waypoint nearest
    // `targetPos`; -1 when already there, when no open path exists or an index is out of the
    // search's WAYPOINTS_LIMIT. `currentPos` is not used.
    int32_t GetNextWaypointTowards(Vec3 currentPos, Vec3 targetPos, int32_t startIdx);
    void ReleasePOI(int32_t entityIndex);
    void OnLessonStart();
    void OnLessonEnd();
    const SchoolAgent& schoolAgent(int32_t i) const { return _schoolAgents[i]; }
    SchoolDayCounts CountSchoolDay() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class EntityManagerTestAccess;

    void InitPools();
    void CollectDesks();
    void ApplyEliteRoll(int32_t index, int32_t roll);  // roll in 0..200
    void AssignPointOfInterest(int32_t index, Vec3 spawnPos);
    int32_t GetNearestWaypoint(Vec3 position) const;

    void HotUpdate(float dt);
    void MovePlayer(float dt);
    void MoveEntity(HotData& h, float dt);
    void MoveTo(int32_t entityIndex, Vec3 targetPos, EntityState moveState);
    void RunColdTickIfDue();

    // The decision tick (entity_manager_tick.cpp).
    void DecisionTick();
    Vec3 CameraPosition() const;
    void ForgetLostTarget();
    void ChooseLod(HotData& h, Vec3 camera, bool onlyLowQuality) const;
    void RetireIfDeathPlayed(int32_t i);
    void DecideEnemy(int32_t i, Vec3 playerPos, float& best);
    void StandAndStrike(int32_t i, Vec3 playerPos);
    void StandDown(int32_t i);  // an enemy after the hero's death: stops, no strike
    void StrikePlayer(int32_t attacker, Vec3 playerPos);
    void KillPlayer(int32_t attacker);
    void DriveAutoBattle();
    void InterruptAutoAttackOnStick();

    // The school's decision tick (entity_manager_school.cpp).
    void SchoolDecisionTick();
    void DecideStudent(int32_t i);
    void ChooseNextPoint(int32_t i);
    bool ClaimPointFor(int32_t i, PoiKind kind);
    void WalkRoute(int32_t i, Vec3 target, EntityState moveState);
    void ArriveAtPoint(int32_t i);
    void SitDown(int32_t i);  // the type's seated animation in place of Idle's
    void UsePoint(int32_t i);
    void StartPanic(int32_t i);
    void LeaveLevel(int32_t i);

    // The drawing pass (entity_manager_draw.cpp).
    void DrawCrowd(float dt);
    int32_t LayOutGroups();
    void FillInstance(int32_t slot, int32_t g, float flash);
    int32_t VariantOf(int32_t slot) const;  // its type's look variant drawn for the slot
    void UpdateHitFlashes(float dt);
    void UpdateHeadLooks(float dt);  // entity_manager_looks.cpp
    void MarkPlayerSilhouette();
    void DrawGroups(int32_t drawn, const eng::Vec3& boundsCenter);
    void DrawHitRings(float dt, const eng::Vec3& boundsCenter);
    void SeparateBodies();
    void PushApart(int32_t j, int32_t k);

    // The sword strike (entity_manager_combat.cpp).
    struct StrikeFigures {
        float critChance;  // clamped probability of a critical hit
        float critMult;    // factor of a critical hit
        float armorKept;   // fraction of the target's armour that counts
        float lifesteal;   // fraction of dealt damage healed
        float attack;      // the player's total attack
    };
    struct StrikeTally {
        int64_t totalDamage = 0;  // sum of dealt damage
        int64_t xp = 0;           // experience of the kills
        int32_t kills = 0;        // enemies killed
        int32_t hits = 0;         // enemies hit, seven at most
        bool anyCrit = false;     // at least one hit was critical
    };
    // Round half to even, saturating at the int32 range (a NaN counts as 0): extreme equipment
    // or a degenerate armour divisor must not overflow the conversion.
    static int32_t RoundSaturated(double v);
    StrikeFigures ReadStrikeFigures() const;
    static bool CanBeStruck(EntityState s);
    static bool InStrikeCone(Vec3 playerPos, Vec3 facing, Vec3 target, float radiusSq);
    void StrikeEntity(int32_t i, const StrikeFigures& f, StrikeTally& tally);
    void RewardKill(int32_t i, StrikeTally& tally);
    static int32_t RollGoldDrop(int32_t baseGold);  // 0 when nothing drops
    void PayExperience(int64_t xp, Vec3 playerPos);
    void HealAfterStrike(const StrikeTally& tally, float lifesteal);

    // The knife (entity_manager_knife.cpp).
    int32_t FindKnifeVictim(Vec3 playerPos, Vec3 facing) const;  // -1 when none is in reach
    bool SeesThroughClearAir(int32_t watcher, Vec3 target) const;
    void AlarmWitnesses(int32_t victim);
    void RequestBody(int32_t index, Vec3 force);

    // Evidence (entity_manager_evidence.cpp).
    bool IsNeighbor(int32_t myWp, int32_t targetWp) const;
    bool CanSeeEvidence(int32_t entityIndex, Vec3 evidencePos) const;

    static inline EntityManager* instance_ = nullptr;

    HitRingLogic _hitRingPool[MAX_HIT_RINGS];
    HotData _hotPool[MAX_ENTITIES];
    ColdData _coldPool[MAX_ENTITIES];
    EntityData _entityDataPool[MAX_ENTITIES];
    EvidenceData _evidencePool[MAX_EVIDENCE];

    float _gravity = -9.81f;         // m/s², the player's fall
    float _verticalVelocity = 0;     // the player's vertical speed
    float _lod0DistanceSq = 0;       // lod0Distance squared, set on wake
    float _cullingDistanceSq = 900;  // beyond 30 m nothing is drawn
    float _nextColdTick = 0;         // scaled clock of the next decision tick
    // The tick the crowd runs: the arena's unless the level chose the school's.
    void (EntityManager::*_decisionTick)() = &EntityManager::DecisionTick;
    float _spawnTimer = 0;  // streamed spawning, recorded only
    int32_t _entitiesToSpawn = 0;
    bool _isSpawningWave = false;
    int32_t _nextHitRingIndex = 0;
    eng::Transform* _mainCamTransform = nullptr;
    uint64_t _decisionTicks = 0;                       // decision ticks run so far
    SeparationGrid _separationGrid;                    // the separation pass's cells
    int32_t _separationSlots[MAX_ENTITIES] = {};       // bodies in that pass, ascending
    int32_t _separationNeighbours[MAX_ENTITIES] = {};  // one body's later neighbours
    SchoolAgent _schoolAgents[MAX_ENTITIES] = {};      // what each student is doing today
    int32_t _panickedSoFar = 0;                        // students who started to panic

    // Scratch of the route search, shared by every search (main thread only).
    static inline int32_t _cameFrom[WAYPOINTS_LIMIT] = {};  // predecessor, -1 = none
    static inline float _gScore[WAYPOINTS_LIMIT] = {};      // best known length from the start
    static inline float _fScore[WAYPOINTS_LIMIT] = {};      // _gScore + estimate to the target
    static inline bool _inOpenSet[WAYPOINTS_LIMIT] = {};
    static inline int32_t _openSet[WAYPOINTS_LIMIT] = {};  // unordered open waypoints
    static inline int32_t _openSetCount = 0;

    // Drawing, rebuilt every frame: instances sorted by (type, look variant, level of detail).
    int32_t _groupLODCounts[MAX_TYPES][MAX_LOOK_VARIANTS][MAX_LOD_LEVELS] = {};      // per group
    int32_t _groupRenderIndices[MAX_TYPES][MAX_LOOK_VARIANTS][MAX_LOD_LEVELS] = {};  // cursor
    int32_t _groupOffsets[MAX_TYPES][MAX_LOOK_VARIANTS][MAX_LOD_LEVELS] = {};        // first index
    SlotLook _slotLooks[MAX_ENTITIES] = {};            // each slot's look, drawn once per scene
    eng::Vec4 _webglPosRotArray[MAX_ENTITIES] = {};    // (x, y, z, heading)
    eng::Vec4 _webglAnimDataArray[MAX_ENTITIES] = {};  // (phase, offset, scale, rgba)
    eng::Vec4 _hitRingDataWebGL[MAX_HIT_RINGS] = {};   // (x, y, z, age); w 2 hidden
    eng::MaterialPropertyBlock _drawProps;             // shared by every draw
    float _drawnHealth[MAX_ENTITIES] = {};   // health when last drawn: a drop starts a flash
    float _hitFlashLeft[MAX_ENTITIES] = {};  // seconds of hit flash left
    float _headYaw[MAX_ENTITIES] = {};       // degrees the head is drawn turned from the body
    uint32_t _silhouetteRevision = ~0u;      // renderer set the player's silhouette was marked on
    const eng::Transform* _silhouetteFor = nullptr;  // the player it was marked for
};

}  // namespace game

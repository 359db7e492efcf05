// The crowd's drawing pass: instances sorted by type, look variant and level of detail into two
// vector arrays, one instanced draw per group (the outline hull on the near level only), one for
// the blob shadows, then the damage numbers and the hit rings. An enemy whose health dropped since
// the last frame flashes white for a moment (the flash rides in the whole part of its phase),
// and the player's renderers are marked to show their silhouette through what hides them.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/log.h"                // Required for: Log
#include "engine/core/string_id.h"          // Required for: PropertyToID
#include "engine/render/draw_list.h"        // Required for: DrawList
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/render/render_settings.h"  // Required for: CrowdLook, HIT_FLASH_STEPS
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/crowd/entity_manager.h"        // Required for: EntityManager, HIT_FLASH_DURATION
#include "game/hud/damage_numbers_manager.h"  // Required for: DamageNumbersManager

namespace game {

const int32_t EntityManager::HitRingDataArrayID = eng::PropertyToID("_HitRingDataArray");
const int32_t EntityManager::WebGLPosRotArrayID = eng::PropertyToID("_WebGLPosRotArray");
const int32_t EntityManager::WebGLAnimDataArrayID = eng::PropertyToID("_WebGLAnimDataArray");
const int32_t EntityManager::BaseInstanceID = eng::PropertyToID("_BaseInstanceID");
static const int32_t OutlineWidthID = eng::PropertyToID("_Outline_Width");
static const int32_t HeadJointID = eng::PropertyToID("_HeadJoint");

namespace {

constexpr float BOUNDS_SIZE = 200.0f;  // the procedural draws are never culled by the engine
constexpr float HIDDEN_RING = 2.0f;    // the ring shader draws nothing for this age

// r | g << 8 | b << 16 | a << 24, carried in a float lane by its bit pattern.
float PackColor(Tint t, uint8_t alpha) {
    FloatUintUnion u;
    u.ui = static_cast<uint32_t>(t.r) | static_cast<uint32_t>(t.g) << 8 |
           static_cast<uint32_t>(t.b) << 16 | static_cast<uint32_t>(alpha) << 24;
    return u.f;
}

constexpr float HIGHLIGHT_SHARE = 0.5f;  // of a full hit flash, for the highlighted slot
// A turned head rides in the phase's whole part above the flash steps: code 0 faces ahead,
// codes 1..2 * HEAD_CODE_CENTRE - 1 turn it by (code - HEAD_CODE_CENTRE) * HEAD_YAW_STEP degrees.
constexpr float HEAD_YAW_STEP = 5.0f;
constexpr float HEAD_CODE_CENTRE = 19.0f;

float HeadCode(float yaw) {
    const float code = std::round(yaw / HEAD_YAW_STEP) + HEAD_CODE_CENTRE;
    if (code == HEAD_CODE_CENTRE) return 0.0f;
    return std::fmin(std::fmax(code, 1.0f), 2.0f * HEAD_CODE_CENTRE - 1.0f);
}

// A dead player fades: opaque for the first sixth of a second, gone after one.
uint8_t DeadAlpha(float animTime) {
    const float a = std::fmin(std::fmax(1.2f - 1.2f * animTime, 0.0f), 1.0f);
    return static_cast<uint8_t>(a * 255.0f);
}

}  // namespace

void EntityManager::DrawCrowd(float dt) {
    if (!_mainCamTransform) return;
    MarkPlayerSilhouette();
    UpdateHitFlashes(dt);
    UpdateHeadLooks(dt);
    const eng::Vec3 center = _mainCamTransform->position();
    const int32_t drawn = LayOutGroups();
    DrawGroups(drawn, center);
    if (DamageNumbersManager) DamageNumbersManager->RenderDamageNumbers();
    DrawHitRings(dt, center);
}

int32_t EntityManager::groupCount(int type, int lod) const {
    int32_t n = 0;
    for (int32_t v = 0; v < MAX_LOOK_VARIANTS; ++v) n += _groupLODCounts[type][v][lod];
    return n;
}

int32_t EntityManager::VariantOf(int32_t slot) const {
    const HotData& h = _hotPool[slot];
    const auto variants =
        static_cast<int32_t>(entityConfigs[static_cast<size_t>(h.typeId)].lookVariants.size());
    return variants > 1 ? _slotLooks[slot].variant % variants : 0;
}

// Counting sort of the drawn slots by (type, look variant, level of detail): count, lay out,
// fill.
int32_t EntityManager::LayOutGroups() {
    std::memset(_groupLODCounts, 0, sizeof _groupLODCounts);
    const int32_t types = std::min<int32_t>(static_cast<int32_t>(entityConfigs.size()), MAX_TYPES);
    auto drawnSlot = [&](const HotData& h) {
        if (h.state == EntityState::Inactive || h.currentLod >= MAX_LOD_LEVELS) return false;
        if (h.typeId < types) return true;
        eng::Log::ErrorOnce("EntityManager: an entity's type has no draw group; it is not drawn");
        return false;
    };
    for (int32_t i = 1; i < MAX_ENTITIES; ++i)
        if (drawnSlot(_hotPool[i]))
            ++_groupLODCounts[_hotPool[i].typeId][VariantOf(i)][_hotPool[i].currentLod];

    constexpr float steps = eng::CrowdLook::HIT_FLASH_STEPS;
    int32_t s = 0;
    for (int32_t t = 0; t < types; ++t) {
        for (int32_t v = 0; v < MAX_LOOK_VARIANTS; ++v) {
            for (int32_t l = 0; l < MAX_LOD_LEVELS; ++l) {
                _groupOffsets[t][v][l] = _groupRenderIndices[t][v][l] = s;
                s += _groupLODCounts[t][v][l];
            }
        }
    }
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        const HotData& h = _hotPool[i];
        // The highlighted slot glows at part of a hit flash for as long as it stays so.
        const float flash = i == highlightedSlot
                                ? std::fmax(_hitFlashLeft[i], HIGHLIGHT_SHARE * HIT_FLASH_DURATION)
                                : _hitFlashLeft[i];
        if (!drawnSlot(h)) continue;
        const int32_t g = _groupRenderIndices[h.typeId][VariantOf(i)][h.currentLod]++;
        FillInstance(i, g, flash);
        _webglAnimDataArray[g].x += (steps + 1.0f) * HeadCode(_headYaw[i]);
    }
    return s;
}

// `flash`: seconds of hit flash left; the shader reads its steps from the phase's whole part.
// The heading lane carries the slot's size where its type has a range of sizes.
void EntityManager::FillInstance(int32_t slot, int32_t g, float flash) {
    const HotData& h = _hotPool[slot];
    const float q = h.animLength > 0 ? h.animTime / h.animLength : 0.0f;
    const float phase = q - std::floor(q);
    const uint8_t alpha = h.state == EntityState::Dead ? DeadAlpha(h.animTime) : h.tint.a;
    constexpr float steps = eng::CrowdLook::HIT_FLASH_STEPS;
    const float flashSteps = std::ceil(std::fmin(flash / HIT_FLASH_DURATION, 1.0f) * steps);
    const int32_t sizeSteps = entityConfigs[static_cast<size_t>(h.typeId)].lookSizeSteps;
    const int32_t sizeStep = SizeStepOf(_slotLooks[slot], sizeSteps);
    _webglPosRotArray[g] = eng::Vec4(h.position, eng::CrowdLook::PackHeading(h.rotY, sizeStep));
    _webglAnimDataArray[g] = eng::Vec4(phase + std::fmax(flashSteps, 0.0f), h.atlasOffset,
                                       h.atlasScale, PackColor(h.tint, alpha));
}

// A drop in an enemy's health since the last frame starts its flash; a slot that is empty or
// gets a new occupant (health going up) does not flash.
void EntityManager::UpdateHitFlashes(float dt) {
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        const float health = _entityDataPool[i].health;
        const bool present = _hotPool[i].state != EntityState::Inactive;
        float& left = _hitFlashLeft[i];
        left = std::fmax(left - dt, 0.0f);
        if (!present)
            left = 0.0f;
        else if (health < _drawnHealth[i])
            left = HIT_FLASH_DURATION;
        _drawnHealth[i] = health;
    }
}

// Marks every renderer under the player as a silhouette renderer, again whenever renderers
// come or go (a look put on later is marked too).
void EntityManager::MarkPlayerSilhouette() {
    if (!_pt) return;
    const uint32_t revision = eng::MeshRenderer::Revision();
    if (revision == _silhouetteRevision && _pt == _silhouetteFor) return;
    static std::vector<eng::MeshRenderer*> found;  // keeps its capacity between scenes
    found.clear();
    _pt->gameObject()->GetComponentsInChildren<eng::MeshRenderer>(found, true);
    for (eng::MeshRenderer* r : found) r->silhouette = true;
    _silhouetteRevision = revision;
    _silhouetteFor = _pt;
}

void EntityManager::DrawGroups(int32_t drawn, const eng::Vec3& boundsCenter) {
    const eng::Vec3 bounds(BOUNDS_SIZE);
    _drawProps.SetVectorArray(WebGLPosRotArrayID, _webglPosRotArray, std::max(drawn, 1));
    _drawProps.SetVectorArray(WebGLAnimDataArrayID, _webglAnimDataArray, std::max(drawn, 1));
    // The joint heads turn on and its bone (+ 1; 0: none) for the crowd's shader.
    const eng::Vec4 head(headJoint, static_cast<float>(headBone + 1));
    _drawProps.SetVectorArray(HeadJointID, &head, 1);
    const int32_t types = std::min<int32_t>(static_cast<int32_t>(entityConfigs.size()), MAX_TYPES);
    // Type 0 is the player's: counted and shadowed, its body drawn by the player character.
    for (int32_t t = 1; t < types; ++t) {
        const EntityConfigSO& type = entityConfigs[static_cast<size_t>(t)];
        for (int32_t v = 0; v < MAX_LOOK_VARIANTS; ++v) {
            for (int32_t l = 0; l < MAX_LOD_LEVELS; ++l) {
                const int32_t count = _groupLODCounts[t][v][l];
                if (count <= 0) continue;
                const LODLevel& lod = type.lods[l];
                const eng::Mesh* mesh =
                    static_cast<size_t>(v) < type.lookVariants.size()
                        ? type.lookVariants[static_cast<size_t>(v)].meshAssets[l]
                        : lod.meshAsset;
                _drawProps.SetInt(BaseInstanceID, _groupOffsets[t][v][l]);
                _drawProps.SetFloat(OutlineWidthID, l == 0 ? CROWD_OUTLINE_WIDTH : 0.0f);
                eng::DrawList::DrawMeshInstancedProcedural(mesh ? mesh : lod.meshAsset,
                                                           lod.materialAsset, count, &_drawProps,
                                                           boundsCenter, bounds, true, true);
            }
        }
    }
    if (drawn <= 0) return;
    _drawProps.SetInt(BaseInstanceID, 0);
    eng::DrawList::DrawMeshInstancedProcedural(_shadowQuadMesh, _shadowMaterial, drawn, &_drawProps,
                                               boundsCenter, bounds);
}

void EntityManager::DrawHitRings(float dt, const eng::Vec3& boundsCenter) {
    int32_t h = 0;
    for (int32_t k = 0; k < MAX_HIT_RINGS; ++k) {
        HitRingLogic& ring = _hitRingPool[k];
        if (ring.active) {
            ring.age += dt / HIT_RING_DURATION;
            if (ring.age >= 1.0f) ring.active = false;
        }
        if (!ring.active) {
            _hitRingDataWebGL[k].w = HIDDEN_RING;
            continue;
        }
        _hitRingDataWebGL[k] = eng::Vec4(ring.pos, ring.age);
        h = k + 1;
    }
    if (h <= 0) return;
    _drawProps.SetVectorArray(HitRingDataArrayID, _hitRingDataWebGL, h);
    eng::DrawList::DrawMeshInstancedProcedural(quadMesh, _hitRingMaterial, h, &_drawProps,
                                               boundsCenter, eng::Vec3(BOUNDS_SIZE));
}

}  // namespace game

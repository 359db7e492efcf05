// damage_numbers_manager.cpp — spawning, merging, ageing and drawing the floating numbers.
#include "game/hud/damage_numbers_manager.h"

#include <climits>
#include <cmath>

#include "engine/core/log.h"          // Required for: Log
#include "engine/core/random.h"       // Required for: Random
#include "engine/core/string_id.h"    // Required for: PropertyToID
#include "engine/core/time.h"         // Required for: Time
#include "engine/render/camera.h"     // Required for: Camera
#include "engine/render/draw_list.h"  // Required for: DrawList
#include "engine/scene/transform.h"   // Required for: Transform (the camera's axes)

namespace game {

namespace {

constexpr int32_t DAMAGE_TAKEN_KIND = 2;  // "-" in front of the digits
constexpr int32_t EXPERIENCE_KIND = 5;    // "EXP " in front; never merged
constexpr float MERGE_MAX_AGE = 0.45f;    // a younger number of the same slot absorbs a new one
constexpr float AGE_RATE = 1.5f;          // per second: a number lives 2/3 s of game time
constexpr float SPAWN_DROP = 0.25f;       // metres below the asked point
constexpr float SPAWN_JITTER = 0.1f;      // radius of the random offset, metres
constexpr float HIDDEN_AGE = 2.0f;        // what the shader reads for an unused record
constexpr float BOUNDS_SIZE = 1000.0f;    // the draw is never culled
constexpr int32_t SCRATCH_DIGITS = 16;    // ten digits and three separators fit

const int32_t _DmgPosAgeArrayID = eng::PropertyToID("_DmgPosAgeArray");
const int32_t _DmgDataArrayID = eng::PropertyToID("_DmgDataArray");

// a + b without overflowing: merged totals stop at the ends of the int32 range.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

// The height a number of `type` takes at its biggest (the pop at spawn).
float DrawnHeight(int32_t type) {
    return DamageNumbersManager::GlyphSize(type) * DamageNumbersManager::POP_SCALE;
}

float DrawnWidth(int32_t glyphs, int32_t type) {
    return static_cast<float>(glyphs) * DamageNumbersManager::GLYPH_ADVANCE *
           DamageNumbersManager::GlyphSize(type) * DamageNumbersManager::POP_SCALE;
}

}  // namespace

float DamageNumbersManager::GlyphSize(int32_t type) {
    switch (type) {
        case 1:
            return 0.5f;
        case DAMAGE_TAKEN_KIND:
            return 0.38f;
        case EXPERIENCE_KIND:
            return 0.3f;
        default:
            return 0.34f;
    }
}

void DamageNumbersManager::Awake() {
    _drawProps.Clear();
}

void DamageNumbersManager::SpawnNumber(int32_t monsterIdx, eng::Vec3 worldPos, int32_t value,
                                       int32_t type) {
    eng::Vec3 position;
    float age = 0;
    float lift = 0;
    const bool merged = MergeIntoYoungNumber(monsterIdx, type, position, age, lift, value);
    if (!merged) {
        position = worldPos - eng::Vec3(0.0f, SPAWN_DROP, 0.0f) +
                   eng::Random::InsideUnitSphere() * SPAWN_JITTER;
        age = 0;
    }
    const int32_t n = FormatValueToGlyphs(value, type, _tempGlyphs);
    if (n <= 0) return;
    // A merged total stays where it rises, only climbing if, wider now, it would cover another.
    lift = LiftClearOfNeighbours(position, lift + age * RISE_PER_AGE, n, type) - age * RISE_PER_AGE;
    WriteGlyphs(n, monsterIdx, position, age, lift, value, type);
}

// Numbers face the camera and rise along its up axis, so they are compared in the camera's
// plane: across its right axis and up its up axis (the lift and the rise included). Every
// number rises at the same rate, so numbers apart now stay apart for good. The new number
// starts at `lift` and climbs above each neighbour it would cover until none is left; each
// step passes one neighbour, so it ends. Without a camera the world's axes stand in.
float DamageNumbersManager::LiftClearOfNeighbours(eng::Vec3 position, float lift, int32_t n,
                                                  int32_t type) const {
    eng::Vec3 right(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    if (const eng::Camera* camera = eng::Camera::main()) {
        right = camera->transform().right();
        up = camera->transform().up();
    }
    // The numbers showing, each once, with its middle and half extents in the camera's plane.
    struct Drawn {
        int32_t serial;
        float x, y, halfWidth, halfHeight;
    };
    Drawn drawn[MAX_DAMAGE_NUMBERS];
    int32_t count = 0;
    for (const DamageNumber& r : _dmgLogicPool) {
        if (!r.active) continue;
        int32_t i = 0;
        while (i < count && drawn[i].serial != r.serial) ++i;
        if (i == count) {
            drawn[count++] = {r.serial, glm::dot(r.pos, right),
                              glm::dot(r.pos, up) + r.age * RISE_PER_AGE + r.lift, 0,
                              DrawnHeight(r.type) * 0.5f};
        }
        drawn[i].halfWidth += DrawnWidth(1, r.type) * 0.5f;
    }
    const float halfHeight = DrawnHeight(type) * 0.5f;
    const float halfWidth = DrawnWidth(n, type) * 0.5f;
    const float mineX = glm::dot(position, right);
    const float mineY = glm::dot(position, up);
    for (int32_t pass = 0; pass <= count; ++pass) {
        bool moved = false;
        for (int32_t i = 0; i < count; ++i) {
            const Drawn& d = drawn[i];
            if (std::fabs(d.x - mineX) >= halfWidth + d.halfWidth) continue;
            const float gap = halfHeight + d.halfHeight;
            if (std::fabs(d.y - (mineY + lift)) >= gap) continue;
            lift = d.y + gap - mineY;
            moved = true;
        }
        if (!moved) break;
    }
    return lift;
}

bool DamageNumbersManager::MergeIntoYoungNumber(int32_t monsterIdx, int32_t type,
                                                eng::Vec3& position, float& age, float& lift,
                                                int32_t& value) {
    if (type == EXPERIENCE_KIND || !stackDamage) return false;
    // The slot alone decides, whatever the kind of the number already showing.
    for (const DamageNumber& r : _dmgLogicPool) {
        if (!r.active || r.monsterIdx != monsterIdx || !(r.age < MERGE_MAX_AGE)) continue;
        position = r.pos;
        age = r.age;
        lift = r.lift;
        value = SaturatingAdd(value, r.rawValue);
        ClearNumbersForMonster(monsterIdx);
        return true;
    }
    return false;
}

void DamageNumbersManager::WriteGlyphs(int32_t n, int32_t monsterIdx, eng::Vec3 position, float age,
                                       float lift, int32_t value, int32_t type) {
    const int32_t serial = _nextSerial++;
    if (_nextSerial == INT32_MAX) _nextSerial = 1;
    int32_t k = 0;  // records are taken lowest index first
    for (int32_t i = 0; i < n; ++i) {
        while (k < MAX_DAMAGE_NUMBERS && _dmgLogicPool[k].active) ++k;
        if (k == MAX_DAMAGE_NUMBERS) return;  // the pool is full: the rest is dropped
        DamageNumber& r = _dmgLogicPool[k];
        r.pos = position;
        r.age = age;
        r.active = true;
        r.monsterIdx = monsterIdx;
        r.rawValue = value;
        r.serial = serial;
        r.lift = lift;
        r.glyph = _tempGlyphs[i];
        r.type = type;
        // The first character carries the largest index; the shader lays them out by it.
        _charIndexPool[k] = static_cast<float>(n - 1 - i) - static_cast<float>(n) / 2.0f;
        ++k;
    }
}

int32_t DamageNumbersManager::FormatValueToGlyphs(int32_t value, int32_t type, uint8_t* dest) {
    int32_t count = 0;
    if (type == DAMAGE_TAKEN_KIND) {
        dest[count++] = GLYPH_MINUS;
    } else if (type == EXPERIENCE_KIND) {
        dest[count++] = GLYPH_E;
        dest[count++] = GLYPH_X;
        dest[count++] = GLYPH_P;
        dest[count++] = GLYPH_SPACE;
    }
    if (value == 0) {
        dest[count++] = 0;
        return count;
    }
    if (value == INT32_MIN) return count;  // its absolute value is not an int32: no digits

    // Least significant digit first, a separator before every fourth, seventh and tenth.
    uint8_t scratch[SCRATCH_DIGITS];
    int32_t s = 0;
    int32_t v = value < 0 ? -value : value;
    for (int32_t digit = 0; v > 0; ++digit, v /= 10) {
        if (digit > 0 && digit % 3 == 0) scratch[s++] = GLYPH_COMMA;
        scratch[s++] = static_cast<uint8_t>(v % 10);
    }
    while (s > 0) dest[count++] = scratch[--s];
    return count;
}

void DamageNumbersManager::ClearNumbersForMonster(int32_t monsterIdx) {
    for (int32_t k = 0; k < MAX_DAMAGE_NUMBERS; ++k) {
        DamageNumber& r = _dmgLogicPool[k];
        if (!r.active || r.monsterIdx != monsterIdx) continue;
        r.active = false;
        _dmgPosAgeWebGL[k].w = HIDDEN_AGE;
    }
}

void DamageNumbersManager::Update() {
    const float step = eng::Time::DeltaTime() * AGE_RATE;
    for (DamageNumber& r : _dmgLogicPool) {
        if (!r.active) continue;
        r.age += step;
        if (r.age >= 1.0f) r.active = false;
    }
}

void DamageNumbersManager::RenderDamageNumbers() {
    int32_t count = 0;
    for (int32_t k = 0; k < MAX_DAMAGE_NUMBERS; ++k) {
        const DamageNumber& r = _dmgLogicPool[k];
        if (!r.active) {
            _dmgPosAgeWebGL[k].w = HIDDEN_AGE;
            continue;
        }
        _dmgPosAgeWebGL[k] = eng::Vec4(r.pos, r.age);
        _dmgDataWebGL[k] = eng::Vec4(static_cast<float>(r.glyph), static_cast<float>(r.type),
                                     _charIndexPool[k], r.lift);
        count = k + 1;  // records below it that are unused carry the hidden age
    }
    if (count < 1) return;

    _drawProps.SetVectorArray(_DmgPosAgeArrayID, _dmgPosAgeWebGL, MAX_DAMAGE_NUMBERS);
    _drawProps.SetVectorArray(_DmgDataArrayID, _dmgDataWebGL, MAX_DAMAGE_NUMBERS);
    if (!quadMesh || !damageMat) {
        eng::Log::ErrorOnce("DamageNumbersManager: quadMesh or damageMat missing!");
        return;
    }
    eng::DrawList::DrawMeshInstancedProcedural(quadMesh, damageMat, count, &_drawProps,
                                               eng::Vec3(0.0f), eng::Vec3(BOUNDS_SIZE));
}

}  // namespace game

// damage_numbers_manager.h — floating numbers over hit enemies and the player.
//
// Each character of a number is one record of a fixed pool of 128; hits on the same slot in
// quick succession merge into one growing number. A new number that would be drawn over one
// already rising (seen from the camera: closer across than their half widths, their heights
// overlapping) is lifted above it: every number rises at the same rate, so numbers that do not
// overlap when the new one appears never do. A lone number is not lifted. Every frame the
// records age; the manager
// then fills two per-instance vector arrays ("_DmgPosAgeArray", "_DmgDataArray") and records
// one instanced draw of a quad for all of them. Glyphs: the digits, comma, minus, E, X, P and a
// space. No allocation after wake.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"             // Required for: Vec3, Vec4
#include "engine/render/property_block.h"  // Required for: MaterialPropertyBlock
#include "engine/scene/component.h"        // Required for: Component

namespace eng {
struct Mesh;
struct Material;
}  // namespace eng

namespace game {

class DamageNumbersManager : public eng::Component {
public:
    static constexpr uint8_t GLYPH_COMMA = 10;
    static constexpr uint8_t GLYPH_MINUS = 11;
    static constexpr uint8_t GLYPH_E = 12;
    static constexpr uint8_t GLYPH_X = 13;
    static constexpr uint8_t GLYPH_P = 14;
    static constexpr uint8_t GLYPH_SPACE = 15;
    static constexpr int32_t MAX_DAMAGE_NUMBERS = 128;
    static constexpr float RISE_PER_AGE = 1.2f;    // metres a number rises over its life
    static constexpr float GLYPH_ADVANCE = 0.62f;  // a character's step, in glyph sizes
    static constexpr float POP_SCALE = 1.35f;      // the size at spawn, before it settles
    // Metres per glyph of a kind (0 hit, 1 critical, 2 damage taken, 5 experience); the
    // shader draws the same sizes.
    static float GlyphSize(int32_t type);

    struct DamageNumber {
        eng::Vec3 pos{0.0f};     // shared by every character of one number
        float age = 0;           // 0 at spawn; dies at 1
        int32_t type = 0;        // 0 hit, 1 critical, 2 damage taken, 5 experience
        int32_t monsterIdx = 0;  // slot the number belongs to
        int32_t rawValue = 0;    // the whole number's value, for merging
        int32_t serial = 0;      // the same for every character of one number
        float lift = 0;          // metres above its rise, to clear the numbers under it
        uint8_t glyph = 0;       // this character
        bool active = false;
    };

    const eng::Mesh* quadMesh = nullptr;       // set in the scene
    const eng::Material* damageMat = nullptr;  // set in the scene
    bool stackDamage = true;                   // merge hits on the same slot

    void SpawnNumber(int32_t monsterIdx, eng::Vec3 worldPos, int32_t value, int32_t type);
    // Fills the instance arrays and records the draw; the crowd's drawing calls it each frame.
    void RenderDamageNumbers();

    const DamageNumber& record(int k) const { return _dmgLogicPool[k]; }
    float charIndex(int k) const { return _charIndexPool[k]; }
    const eng::Vec4* posAgeArray() const { return _dmgPosAgeWebGL; }
    const eng::Vec4* dataArray() const { return _dmgDataWebGL; }

protected:
    void Awake() override;
    void Update() override;

private:
    friend class DamageNumbersTestAccess;
    // Writes the glyphs of `value` (prefix of its kind, digits with thousands separators) to
    // `dest`, which holds at least 32; returns how many. INT32_MIN yields the prefix only.
    static int32_t FormatValueToGlyphs(int32_t value, int32_t type, uint8_t* dest);
    void ClearNumbersForMonster(int32_t monsterIdx);
    // A young number of the same slot gives its place, age and value to the new one and is
    // cleared; false when there is none (or merging does not apply to this kind).
    bool MergeIntoYoungNumber(int32_t monsterIdx, int32_t type, eng::Vec3& position, float& age,
                              float& lift, int32_t& value);
    // One record per glyph of _tempGlyphs, lowest free index first; glyphs past a full pool
    // are dropped.
    void WriteGlyphs(int32_t n, int32_t monsterIdx, eng::Vec3 position, float age, float lift,
                     int32_t value, int32_t type);
    // The lift, `lift` or more, that puts a number of `n` glyphs of `type` drawn at `position`
    // clear of every number already rising there.
    float LiftClearOfNeighbours(eng::Vec3 position, float lift, int32_t n, int32_t type) const;

    static inline uint8_t _tempGlyphs[32];               // one number's glyphs
    int32_t _nextSerial = 1;                             // the next number's serial
    DamageNumber _dmgLogicPool[MAX_DAMAGE_NUMBERS];      // one record per character
    float _charIndexPool[MAX_DAMAGE_NUMBERS] = {};       // character index within its number
    eng::Vec4 _dmgPosAgeWebGL[MAX_DAMAGE_NUMBERS] = {};  // (x, y, z, age); age 2 = unused
    eng::Vec4 _dmgDataWebGL[MAX_DAMAGE_NUMBERS] = {};    // (glyph, kind, character index, lift)
    eng::MaterialPropertyBlock _drawProps;               // the draw's two arrays
};

}  // namespace game

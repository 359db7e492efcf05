// material_colors.h — colour properties of shared materials, set while the game runs.
//
// Materials are assets made once by content and never changed; the colours the game gives their
// shader properties at run time ("_Outline_Color", or a new "_BaseColor") live in this fixed
// table, keyed by material and property id. A write changes every draw made with that material
// at once (per-renderer differences go into a MaterialPropertyBlock instead). The renderer reads
// a material's entries when it binds it; game code and tests read them back. No allocation: the
// table has a fixed capacity. Entries refer to materials by address; materials live for the run.
#pragma once

#include <cstdint>

#include "engine/core/color.h"  // Required for: Color

namespace eng {

struct Material;

class MaterialColors {
public:
    static constexpr int MAX_ENTRIES = 64;
    static constexpr Color UNSET{0, 0, 0, 0};  // what a shader reads for a colour never set

    // Sets colour property `id` of `material`; false (and one error) when the table is full.
    static bool SetColor(const Material& material, int32_t id, const Color& c);
    // Colour property `id` of `material`: what was set; else the material's own colour for
    // "_BaseColor" and UNSET for any other property.
    static Color GetColor(const Material& material, int32_t id);
    // Whether the table holds a value for `id` of `material`.
    static bool HasColor(const Material& material, int32_t id);
    // Forgets every entry (tests; content that frees its materials).
    static void Clear() { count_ = 0; }

    struct Entry {
        const Material* material;  // whose property it is
        int32_t id;                // PropertyToID of the property's name
        Color color;               // the value every draw of the material uses
    };
    static int count() { return count_; }
    static const Entry& at(int k) { return entries_[k]; }

private:
    static Entry* Find(const Material& material, int32_t id);

    static inline Entry entries_[MAX_ENTRIES] = {};
    static inline int count_ = 0;
};

}  // namespace eng

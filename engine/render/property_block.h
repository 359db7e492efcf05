// property_block.h — per-draw shader values by property id.
//
// Vector arrays, ints and floats keyed by the id of their shader property name (PropertyToID).
// Arrays are copied into the block's fixed storage, so a caller's array may change after the
// call; a block reused between draws carries the values it had when each draw was recorded
// (the draw list copies the scalars; arrays set before the first draw of a frame stay put for
// that frame). No allocation: capacities are fixed.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"  // Required for: Vec4

namespace eng {

class MaterialPropertyBlock {
public:
    static constexpr int MAX_ARRAYS = 4;
    static constexpr int MAX_ARRAY_LENGTH = 128;
    static constexpr int MAX_SCALARS = 8;

    // Copies `count` vectors (at most MAX_ARRAY_LENGTH); false when the block is full.
    bool SetVectorArray(int32_t id, const Vec4* values, int count);
    void SetInt(int32_t id, int32_t value);
    void SetFloat(int32_t id, float value);
    void Clear();

    // Reading, for the renderer and tests.
    const Vec4* GetVectorArray(int32_t id, int* count = nullptr) const;
    bool GetInt(int32_t id, int32_t& out) const;
    bool GetFloat(int32_t id, float& out) const;

    struct Scalar {
        int32_t id;
        bool isInt;
        float f;
        int32_t i;
    };
    int scalarCount() const { return scalarCount_; }
    const Scalar& scalar(int k) const { return scalars_[k]; }

private:
    struct Array {
        int32_t id;
        int count;
        Vec4 data[MAX_ARRAY_LENGTH];
    };
    Array arrays_[MAX_ARRAYS];
    int arrayCount_ = 0;
    Scalar scalars_[MAX_SCALARS];
    int scalarCount_ = 0;
    Scalar* FindScalar(int32_t id);
};

}  // namespace eng

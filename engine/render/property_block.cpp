/*
 * Holds shader values by property id in two fixed tables, one for vector arrays and one for
 * scalars, both searched linearly. Setting a known id overwrites its entry; a new id takes the
 * next free one, and once a table is full it is refused with a log while known ids can still
 * change. Ints and floats share one scalar entry per id, so the last setter decides which getter
 * finds it.
 */
#include "engine/render/property_block.h"

#include <algorithm>

#include "engine/core/log.h"  // Required for: Log

namespace eng {

bool MaterialPropertyBlock::SetVectorArray(int32_t id, const Vec4* values, int count) {
    Array* a = nullptr;
    for (int k = 0; k < arrayCount_; ++k)
        if (arrays_[k].id == id) a = &arrays_[k];
    if (!a) {
        if (arrayCount_ == MAX_ARRAYS) {
            Log::ErrorOnce("MaterialPropertyBlock: too many vector arrays");
            return false;
        }
        a = &arrays_[arrayCount_++];
        a->id = id;
    }
    // A count of 200 stores the first 128 vectors. Zero or less stores none but still keeps the
    // entry, which reads back as a non-null pointer with count 0.
    a->count = std::clamp(count, 0, MAX_ARRAY_LENGTH);
    std::copy(values, values + a->count, a->data);
    return true;
}

MaterialPropertyBlock::Scalar* MaterialPropertyBlock::FindScalar(int32_t id) {
    for (int k = 0; k < scalarCount_; ++k)
        if (scalars_[k].id == id) return &scalars_[k];
    if (scalarCount_ == MAX_SCALARS) {
        Log::ErrorOnce("MaterialPropertyBlock: too many scalar properties");
        return nullptr;
    }
    scalars_[scalarCount_] = {id, false, 0.0f, 0};
    return &scalars_[scalarCount_++];
}

void MaterialPropertyBlock::SetInt(int32_t id, int32_t value) {
    if (Scalar* s = FindScalar(id)) {
        s->isInt = true;
        s->i = value;
    }
}

void MaterialPropertyBlock::SetFloat(int32_t id, float value) {
    if (Scalar* s = FindScalar(id)) {
        s->isInt = false;
        s->f = value;
    }
}

void MaterialPropertyBlock::Clear() {
    // Only the counts are reset: old entries stay in memory, but searches stop at the counts.
    arrayCount_ = 0;
    scalarCount_ = 0;
}

const Vec4* MaterialPropertyBlock::GetVectorArray(int32_t id, int* count) const {
    for (int k = 0; k < arrayCount_; ++k) {
        if (arrays_[k].id != id) continue;
        if (count) *count = arrays_[k].count;
        return arrays_[k].data;
    }
    if (count) *count = 0;
    return nullptr;
}

bool MaterialPropertyBlock::GetInt(int32_t id, int32_t& out) const {
    for (int k = 0; k < scalarCount_; ++k)
        if (scalars_[k].id == id && scalars_[k].isInt) return out = scalars_[k].i, true;
    return false;
}

bool MaterialPropertyBlock::GetFloat(int32_t id, float& out) const {
    for (int k = 0; k < scalarCount_; ++k)
        if (scalars_[k].id == id && !scalars_[k].isInt) return out = scalars_[k].f, true;
    return false;
}

}  // namespace eng

// material_colors.cpp — the run-time colour table of materials.
#include "engine/render/material_colors.h"

#include "engine/core/log.h"        // Required for: Log
#include "engine/core/string_id.h"  // Required for: PropertyToID
#include "engine/render/mesh.h"     // Required for: Material

namespace eng {

namespace {
// Looks up and stores colours in a small static table by linear search, with the base colour's id
// computed once so that GetColor can fall back to the material's own colour.
const int32_t BASE_COLOR_ID = PropertyToID("_BaseColor");
}

// Materials match by address, so two with equal contents keep separate entries.
MaterialColors::Entry* MaterialColors::Find(const Material& material, int32_t id) {
    for (int k = 0; k < count_; ++k)
        if (entries_[k].material == &material && entries_[k].id == id) return &entries_[k];
    return nullptr;
}

// An existing entry is overwritten before the capacity check, so updates still succeed when the
// table is full.
bool MaterialColors::SetColor(const Material& material, int32_t id, const Color& c) {
    if (Entry* e = Find(material, id)) {
        e->color = c;
        return true;
    }
    if (count_ == MAX_ENTRIES) {
        Log::ErrorOnce("MaterialColors: too many material colour properties");
        return false;
    }
    entries_[count_++] = {&material, id, c};
    return true;
}

Color MaterialColors::GetColor(const Material& material, int32_t id) {
    if (const Entry* e = Find(material, id)) return e->color;
    return id == BASE_COLOR_ID ? material.color : UNSET;
}

// False for a base colour that was never set, even though GetColor returns one.
bool MaterialColors::HasColor(const Material& material, int32_t id) {
    return Find(material, id) != nullptr;
}

}  // namespace eng

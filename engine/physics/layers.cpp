// layers.cpp — the layer name table.
//
// 32 names; the engine's built-in ones sit at their fixed indices, game layers are handed out
// from FIRST_USER_LAYER up. Names are copied at definition time (start-up), lookups compare
// in place.

#include "engine/physics/layers.h"

#include <array>
#include <string>

namespace eng {

namespace {

using NameTable = std::array<std::string, Layers::MAX_LAYERS>;

void FillDefaults(NameTable& t) {
    for (std::string& n : t) n.clear();
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
}

NameTable& Names() {
    static NameTable table = [] {
        NameTable t;
        FillDefaults(t);
        return t;
    }();
    return table;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const NameTable& t = Names();
    for (int i = 0; i < MAX_LAYERS; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= MAX_LAYERS) return {};
    return Names()[static_cast<size_t>(layer)];
}

int Layers::Define(std::string_view name) {
    if (name.empty()) return -1;
    if (const int existing = NameToLayer(name); existing >= 0) return existing;
    NameTable& t = Names();
    for (int i = FIRST_USER_LAYER; i < MAX_LAYERS; ++i) {
        if (!t[static_cast<size_t>(i)].empty()) continue;
        t[static_cast<size_t>(i)] = std::string(name);
        return i;
    }
    return -1;
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view n : names) mask |= MaskOf(NameToLayer(n));
    return mask;
}

void Layers::ResetToDefaults() {
    FillDefaults(Names());
}

}  // namespace eng

// layers.h — named physics layers and layer masks.
//
// 32 layers. The engine names "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2),
// "Water" (4) and "UI" (5); the game defines its own names ("Wall", "Door", ...) at start-up
// with Define, which takes the first free index from 8 up. A mask has bit i set for layer i.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace eng {

using LayerMask = uint32_t;
constexpr LayerMask ALL_LAYERS = 0xFFFFFFFFu;

class Layers {
public:
    static constexpr int MAX_LAYERS = 32;
    static constexpr int FIRST_USER_LAYER = 8;

    static int NameToLayer(std::string_view name);   // -1 when no layer has that name
    static std::string_view LayerToName(int layer);  // empty when unnamed or out of range
    // Index of the layer with this name, defining it if new; -1 when all user layers are taken.
    static int Define(std::string_view name);
    // Mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static constexpr LayerMask MaskOf(int layer) {
        return layer >= 0 && layer < MAX_LAYERS ? (1u << layer) : 0u;
    }
    static void ResetToDefaults();
};

}  // namespace eng

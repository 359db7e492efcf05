// string_id.h — stable 32-bit identifiers for names.
//
// Shader properties, animator parameters and states are addressed by the hash of their name,
// computed once and compared as integers. FNV-1a, the same on every target.
#pragma once

#include <cstdint>
#include <string_view>

namespace eng {

constexpr uint32_t StringHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// Identifier of a shader property by name (the renderer looks properties up by it).
constexpr int32_t PropertyToID(std::string_view name) { return static_cast<int32_t>(StringHash(name)); }

}  // namespace eng

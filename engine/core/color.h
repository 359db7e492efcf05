// color.h — colours as the game writes them: four floats 0..1, and bytes out of 255.
#pragma once

#include <cstdint>

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;

    static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

constexpr Color WHITE{1, 1, 1, 1};
constexpr Color GREEN{0, 1, 0, 1};

}  // namespace eng

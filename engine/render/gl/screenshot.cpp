// screenshot.cpp — writing the last frame as a PNG (rows flipped to top-down), with
// stb_image_write. Depends on render/gl/gl_renderer and stb_image_write, compiled here with
// internal linkage.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstring>
#include <vector>

#include "engine/render/gl/gl_renderer.h"

namespace eng::gl {

bool Renderer::SaveScreenshot(const std::string& path, std::string& why) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        why = "no frame was drawn";
        return false;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> flipped(rgba.size());
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row], &rgba[y * row], row);
    // The image is opaque whatever alpha the UI's blending left behind.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), static_cast<int>(row))) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace eng::gl

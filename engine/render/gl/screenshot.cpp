// screenshot.cpp — writing the last frame as a PNG (rows flipped to top-down), with
// stb_image_write. The image is encoded in memory and then written, flushed and closed with
// every step checked: a full disk or a device that refuses the bytes is a failed screenshot,
// and a partial regular file is removed rather than left looking like a picture.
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

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/render/gl/gl_renderer.h"  // Required for: Renderer

namespace eng::gl {

namespace {

void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* from = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size);
}

// Writes `bytes` to `path`; the empty text, or the first failure with the system's reason.
std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return std::string("cannot open it: ") + std::strerror(errno);
    struct stat st {};
    const bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    std::string why;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        why = std::string("cannot write it: ") + std::strerror(errno);
    else if (std::fflush(f) != 0)
        why = std::string("cannot write it: ") + std::strerror(errno);
    if (std::fclose(f) != 0 && why.empty())
        why = std::string("cannot close it: ") + std::strerror(errno);
    if (!why.empty() && regular) unlink(path.c_str());
    return why;
}

}  // namespace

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
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 4, flipped.data(),
                                static_cast<int>(row))) {
        why = "cannot encode the PNG for " + path;
        return false;
    }
    const std::string failed = WriteWholeFile(path, png);
    if (failed.empty()) return true;
    why = path + ": " + failed;
    return false;
}

}  // namespace eng::gl

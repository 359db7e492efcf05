// gl_check.cpp — draining and reporting GL errors.
#include "engine/render/gl/gl_check.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/core/log.h"  // Required for: Log
#include "engine/render/gl/gl_api.h"

namespace eng::gl {

bool CheckErrors(const char* where) {
    GLenum first = GL_NO_ERROR;
    // A lost context can report errors forever; a few reads are enough to clear real ones.
    for (int n = 0; n < 16; ++n) {
        const GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = e;
    }
    if (first == GL_NO_ERROR) return true;
    fmt::basic_memory_buffer<char, 128> buf;
    fmt::format_to(std::back_inserter(buf), "GLRenderer: GL error 0x{:04x} in {}",
                   static_cast<unsigned>(first), where);
    Log::ErrorOnce(std::string_view(buf.data(), buf.size()));
    return false;
}

}  // namespace eng::gl

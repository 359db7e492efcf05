// gl_check.h — GL error checks for the backend.
//
// CheckErrors drains glGetError after a pass; the first time a pass sees an error it is logged
// once with the pass name and the error code, so a broken driver state shows up once instead
// of every frame.
#pragma once

namespace eng::gl {

// True when no GL error was pending; otherwise logs once for `where` and returns false.
bool CheckErrors(const char* where);

}  // namespace eng::gl

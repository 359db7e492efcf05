// gl_api.h — the one include of the OpenGL ES 3.0 API for the GL backend.
//
// Desktop links libGLESv2; the web build gets the same header and entry points from
// emscripten's WebGL 2 layer. Only ES 3.0 / WebGL 2 features are used anywhere in the backend.
#pragma once

#include <GLES3/gl3.h>

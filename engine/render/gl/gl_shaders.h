// gl_shaders.h — the GLSL ES 3.00 sources of every program the backend draws with.
//
// The same sources run on desktop GL ES 3 and on WebGL 2. Shared pieces (fog, the directional
// light with its shadow map, the packed-colour decode) are spliced in front of the stage
// sources; variants (the shadow-map depth pass, the outline hull) are chosen by defines when a
// program is built.
#pragma once

namespace eng::gl::shaders {

// Lit meshes (MeshRenderers): "lit". Variants: DEPTH_PASS, OUTLINE.
extern const char* const LIT_VS;
extern const char* const LIT_FS;
// The crowd's instanced characters: "crowd". Variants: DEPTH_PASS, OUTLINE.
extern const char* const CROWD_VS;
extern const char* const CROWD_FS;
// A blob on the ground under each crowd instance: "shadow".
extern const char* const BLOB_VS;
extern const char* const BLOB_FS;
// Expanding, fading rings where strikes landed: "ring".
extern const char* const RING_VS;
extern const char* const RING_FS;
// Floating numbers from the glyph atlas: "damage_numbers".
extern const char* const DAMAGE_VS;
extern const char* const DAMAGE_FS;
// Ribbons behind trails.
extern const char* const TRAIL_VS;
extern const char* const TRAIL_FS;
// Screen-space UI quads.
extern const char* const UI_VS;
extern const char* const UI_FS;

}  // namespace eng::gl::shaders

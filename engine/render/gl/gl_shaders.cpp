// gl_shaders.cpp — the shader sources. Every lit shader fogs (linear, exponential, exponential
// squared) and lit surfaces take the directional light with one or four 2×2 PCF lookups into
// the shadow map. Instanced shaders read their per-instance data from uniform arrays at
// _BaseInstanceID + gl_InstanceID.
#include "engine/render/gl/gl_shaders.h"

#include "engine/render/render_settings.h"  // Required for: CrowdLook, HIT_FLASH_STEPS

namespace eng::gl::shaders {

static_assert(CrowdLook::HIT_FLASH_STEPS == 4, "the crowd shader divides the flash by 4");
static_assert(CrowdLook::SIZE_CODE_ZERO == 24 && CrowdLook::SIZE_CODE_FIRST == 8 &&
                  CrowdLook::SIZE_STEP == 0.01f,
              "the crowd shader decodes the size in the heading lane with these numbers");

// Fog of the scene: u_fogMode -1 off, 0 linear, 1 exponential, 2 exponential squared;
// u_fogParams = (density, start, end). The fog's distance runs from the camera, or, when
// u_fogFocus.w (a clear radius in metres) is above 0, from the edge of that sphere around
// u_fogFocus.xyz (the player): a thick fog then hides the scene beyond without swallowing the
// player and what fights beside her. Radii below 1 m mix the two, so a growing or shrinking
// sphere never makes the fog jump. The modes are chosen by selects with one exp between
// them: a software rasteriser runs every side of a branch, so branches would cost it all three.
#define MF_FOG_GLSL                                                                      \
    "uniform int u_fogMode;\n"                                                           \
    "uniform vec4 u_fogColor;\n"                                                         \
    "uniform vec3 u_fogParams;\n"                                                        \
    "uniform vec4 u_fogFocus;\n"                                                         \
    "float FogDistance(vec3 p, vec3 camera) {\n"                                         \
    "    float d = distance(camera, p);\n"                                               \
    "    float f = max(distance(u_fogFocus.xyz, p) - u_fogFocus.w, 0.0);\n"              \
    "    return u_fogFocus.w <= 0.0 ? d : mix(d, f, min(u_fogFocus.w, 1.0));\n"          \
    "}\n"                                                                                \
    "float FogFactor(float dist) {\n"                                                    \
    "    float d = u_fogParams.x * dist;\n"                                              \
    "    float e = exp(-(u_fogMode == 2 ? d * d : d));\n"                                \
    "    float l = (u_fogParams.z - dist) / max(u_fogParams.z - u_fogParams.y, 1e-4);\n" \
    "    return u_fogMode < 0 ? 1.0 : clamp(u_fogMode == 0 ? l : e, 0.0, 1.0);\n"        \
    "}\n"                                                                                \
    "vec3 ApplyFog(vec3 c, float dist) { return mix(u_fogColor.rgb, c, FogFactor(dist)); }\n"

// One directional light (u_lightDir points toward the light) with a shadow map. The map's
// linear filtering compares the four nearest texels per lookup; with u_softShadows four lookups
// half a texel apart make a 3×3 tent, so a shadow's edge fades over a texel and a half instead
// of stepping texel by texel. Programs built with NO_SHADOWS skip the lookups.
#define MF_LIGHT_GLSL                                                                           \
    "uniform vec3 u_lightDir;\n"                                                                \
    "uniform vec3 u_lightColor;\n"                                                              \
    "uniform vec3 u_ambient;\n"                                                                 \
    "uniform sampler2DShadow u_shadowMap;\n"                                                    \
    "uniform int u_receiveShadows;\n"                                                           \
    "uniform int u_softShadows;\n"                                                              \
    "float ShadowFactor(vec4 lightClip, float ndotl) {\n"                                       \
    "#ifdef NO_SHADOWS\n"                                                                       \
    "    return 1.0;\n"                                                                         \
    "#else\n"                                                                                   \
    "    if (u_receiveShadows == 0) return 1.0;\n"                                              \
    "    vec3 p = lightClip.xyz / lightClip.w * 0.5 + 0.5;\n"                                   \
    "    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;\n" \
    "    float bias = mix(0.004, 0.0015, clamp(ndotl, 0.0, 1.0));\n"                            \
    "    float z = p.z - bias;\n"                                                               \
    "    if (u_softShadows == 0) return texture(u_shadowMap, vec3(p.xy, z));\n"                 \
    "    vec2 d = 0.5 / vec2(textureSize(u_shadowMap, 0));\n"                                   \
    "    return 0.25 * (texture(u_shadowMap, vec3(p.x - d.x, p.y - d.y, z)) +\n"                \
    "                   texture(u_shadowMap, vec3(p.x + d.x, p.y - d.y, z)) +\n"                \
    "                   texture(u_shadowMap, vec3(p.x - d.x, p.y + d.y, z)) +\n"                \
    "                   texture(u_shadowMap, vec3(p.x + d.x, p.y + d.y, z)));\n"                \
    "#endif\n"                                                                                  \
    "}\n"                                                                                       \
    "vec3 Shade(vec3 albedo, vec3 n, vec4 lightClip) {\n"                                       \
    "    float ndotl = dot(normalize(n), u_lightDir);\n"                                        \
    "    float lit = ndotl > 0.0 ? ndotl * ShadowFactor(lightClip, ndotl) : 0.0;\n"             \
    "    return albedo * (u_ambient + u_lightColor * lit);\n"                                   \
    "}\n"

// ---- lit meshes ----------------------------------------------------------------------------

// Variants by define: HUE_SHIFT (the material turns its hue), NO_SHADOWS (the surface takes no
// shadow), VERTEX_FOG (fog worked out per vertex: for small pieces such as the characters'
// parts, whose triangles are small), DEPTH_PASS (the shadow map), OUTLINE (the inverted hull),
// SILHOUETTE (the flat shape that shows through what hides the renderer).
const char* const LIT_VS = MF_FOG_GLSL R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
layout(location = 5) in vec3 a_outlineNormal;  // shared by a place's corners: a closed hull
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform float u_outlineWidth;
uniform vec3 u_cameraPos;
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_lightClip;
out float v_fog;
void main() {
    vec3 p = a_position;
#ifdef OUTLINE
    p += a_outlineNormal * u_outlineWidth;
#endif
    vec4 world = u_model * vec4(p, 1.0);
    v_worldPos = world.xyz;
    v_normal = u_normalMatrix * a_normal;
#ifdef DEPTH_PASS
    gl_Position = u_lightViewProj * world;
#else
    v_lightClip = u_lightViewProj * world;
    gl_Position = u_viewProj * world;
#endif
#ifdef VERTEX_FOG
    v_fog = FogFactor(FogDistance(world.xyz, u_cameraPos));
#else
    v_fog = 1.0;
#endif
}
)";

const char* const LIT_FS = MF_FOG_GLSL MF_LIGHT_GLSL R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_lightClip;
in float v_fog;
uniform vec4 _BaseColor;
uniform float _HueShift;  // turns the base colour's hue by this fraction of the circle
uniform vec4 _Outline_Color;
uniform vec3 u_cameraPos;
uniform vec3 u_silhouetteColor;
out vec4 fragColor;
// Hue rotation through HSV; saturation and value stay as they are.
vec3 ShiftHue(vec3 c, float shift) {
    vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    vec3 hsv = vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
    float h = fract(hsv.x + shift);
    vec3 rgb = clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return hsv.z * mix(vec3(1.0), rgb, hsv.y);
}
void main() {
#ifdef DEPTH_PASS
    fragColor = vec4(1.0);
#elif defined(SILHOUETTE)
    // Every other pixel in a checker: the shape reads and what hides it still shows.
    if (mod(floor(gl_FragCoord.x) + floor(gl_FragCoord.y), 2.0) < 0.5) discard;
    fragColor = vec4(u_silhouetteColor, 1.0);
#elif defined(OUTLINE)
    fragColor = vec4(ApplyFog(_Outline_Color.rgb, FogDistance(v_worldPos, u_cameraPos)), 1.0);
#else
#ifdef HUE_SHIFT
    vec3 albedo = ShiftHue(_BaseColor.rgb, _HueShift);
#else
    vec3 albedo = _BaseColor.rgb;
#endif
    vec3 c = Shade(albedo, v_normal, v_lightClip);
#ifdef VERTEX_FOG
    fragColor = vec4(mix(u_fogColor.rgb, c, v_fog), _BaseColor.a);
#else
    fragColor = vec4(ApplyFog(c, FogDistance(v_worldPos, u_cameraPos)), _BaseColor.a);
#endif
#endif
}
)";

// ---- the crowd -----------------------------------------------------------------------------

// _WebGLPosRotArray[id] = (x, y, z, heading in degrees about +y; heading h faces (sin h, 0,
// cos h); whole turns from the 8th on carry the instance's size, see CrowdLook::PackHeading).
// _WebGLAnimDataArray[id] = (phase 0..1, atlasOffset, atlasScale, packed RGBA8 tint:
// red in the lowest byte, alpha the highest, read with floatBitsToUint). The tint's colour
// multiplies the surface; its alpha is the instance's opacity: 0 hides it, values between fade
// it by a screen-door pattern (the crowd stays in the opaque pass, shadow map included).
// Skinned meshes (u_skinned) carry the bone each vertex follows in a_bone and their flat colour
// in the uvs: u = red × 256 + green, v = blue, each 0..255. Meshes without bone data follow
// bone 0 in the material's colour. The phase's whole part is a hit flash: n of HIT_FLASH_STEPS
// turns the instance that far toward white (70 % at most, so its shape still reads) (the clip reads
// only the fraction). Above the flash steps the whole part carries a turned head: whole =
// flash + (HIT_FLASH_STEPS + 1) × code, code 0 facing ahead, else the head bone's vertices
// turn by (code - HEAD_CODE_CENTRE) × HEAD_YAW_STEP degrees about the vertical through its posed
// joint (_HeadJoint: xyz the joint in the bind pose, w the bone + 1, 0 when no bone turns).
// Characters are made of small triangles, so their fog is worked out per vertex.
const char* const CROWD_VS =
    "#define HIT_FLASH_STEPS 4.0\n#define HEAD_CODE_CENTRE 19.0\n#define HEAD_YAW_STEP "
    "5.0\n" MF_FOG_GLSL
    R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
layout(location = 4) in float a_bone;
layout(location = 5) in vec3 a_outlineNormal;  // shared by a place's corners: a closed hull
uniform vec4 _WebGLPosRotArray[INSTANCE_ARRAY_LEN];
uniform vec4 _WebGLAnimDataArray[INSTANCE_ARRAY_LEN];
uniform vec4 _HeadJoint;
uniform int _BaseInstanceID;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform float u_outlineWidth;
// The baked animation: RGBA32F, one row per animation frame, three texels per bone holding the
// rows of its 3×4 matrix from the bind pose to the animated pose (model space).
uniform sampler2D _AnimTex;
uniform int u_hasAnimTex;
uniform int u_skinned;
uniform vec3 u_cameraPos;
out vec3 v_normal;
out vec4 v_lightClip;
out vec3 v_color;
out float v_fog;
flat out vec4 v_tint;
flat out float v_flash;

vec4 UnpackColor(float bits) {
    uint u = floatBitsToUint(bits);
    return vec4(float(u & 255u), float((u >> 8) & 255u), float((u >> 16) & 255u),
                float(u >> 24)) / 255.0;
}

vec3 VertexColor(vec2 uv) {
    float r = floor(uv.x / 256.0);
    return vec3(r, uv.x - r * 256.0, uv.y) / 255.0;
}

mat4 BonePose(vec4 anim, int bone) {
    ivec2 size = textureSize(_AnimTex, 0);
    float t = anim.y + fract(anim.x) * anim.z;  // where the clip stands in the atlas, 0..1
    int row = clamp(int(t * float(size.y)), 0, size.y - 1);
    int x = clamp(3 * bone, 0, max(size.x - 3, 0));
    vec4 r0 = texelFetch(_AnimTex, ivec2(x, row), 0);
    vec4 r1 = texelFetch(_AnimTex, ivec2(x + 1, row), 0);
    vec4 r2 = texelFetch(_AnimTex, ivec2(x + 2, row), 0);
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}

void main() {
    int id = _BaseInstanceID + gl_InstanceID;
    vec4 posRot = _WebGLPosRotArray[id];
    vec4 anim = _WebGLAnimDataArray[id];
    v_tint = UnpackColor(anim.w);
    float whole = floor(anim.x);
    float headCode = floor(whole / (HIT_FLASH_STEPS + 1.0));
    v_flash = clamp((whole - headCode * (HIT_FLASH_STEPS + 1.0)) / HIT_FLASH_STEPS, 0.0, 1.0);
    if (v_tint.a <= 0.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // fully transparent: outside the clip volume
        return;
    }
    vec3 p = a_position;
    vec3 n = a_normal;
#ifdef OUTLINE
    p += a_outlineNormal * u_outlineWidth;
#endif
    if (u_hasAnimTex != 0) {
        int bone = u_skinned != 0 ? int(a_bone + 0.5) : 0;
        mat4 pose = BonePose(anim, bone);
        p = (pose * vec4(p, 1.0)).xyz;
        n = mat3(pose) * n;
        if (headCode > 0.0 && bone == int(_HeadJoint.w + 0.5) - 1) {
            vec3 joint = (pose * vec4(_HeadJoint.xyz, 1.0)).xyz;
            float y = radians((headCode - HEAD_CODE_CENTRE) * HEAD_YAW_STEP);
            float hs = sin(y), hc = cos(y);
            vec3 q = p - joint;
            p = joint + vec3(hc * q.x + hs * q.z, q.y, -hs * q.x + hc * q.z);
            n = vec3(hc * n.x + hs * n.z, n.y, -hs * n.x + hc * n.z);
        }
    }
    v_color = u_skinned != 0 ? VertexColor(a_uv) : vec3(1.0);
    float turns = floor(posRot.w / 360.0);
    float heading = posRot.w;
    if (turns >= 8.0) {  // a packed size: 24 turns is size 1, each turn more 1 % taller
        p *= 1.0 + 0.01 * (turns - 24.0);
        heading -= 360.0 * turns;
    }
    float h = radians(heading);
    float s = sin(h), c = cos(h);
    vec3 world = vec3(c * p.x + s * p.z, p.y, -s * p.x + c * p.z) + posRot.xyz;
    v_fog = FogFactor(FogDistance(world, u_cameraPos));
    v_normal = vec3(c * n.x + s * n.z, n.y, -s * n.x + c * n.z);
#ifdef DEPTH_PASS
    gl_Position = u_lightViewProj * vec4(world, 1.0);
#else
    v_lightClip = u_lightViewProj * vec4(world, 1.0);
    gl_Position = u_viewProj * vec4(world, 1.0);
#endif
}
)";

const char* const CROWD_FS = MF_LIGHT_GLSL R"(
in vec3 v_normal;
in vec4 v_lightClip;
in vec3 v_color;
in float v_fog;
flat in vec4 v_tint;
flat in float v_flash;
uniform vec4 _BaseColor;
uniform vec4 _Outline_Color;
uniform vec4 u_fogColor;
out vec4 fragColor;
// A per-pixel threshold in 0..1 that looks like noise: fading instances drop the pixels whose
// threshold is above their opacity.
float ScreenDoor(vec2 frag) {
    return fract(52.9829189 * fract(dot(frag, vec2(0.06711056, 0.00583715))));
}
void main() {
    if (v_tint.a < 1.0 && v_tint.a <= ScreenDoor(gl_FragCoord.xy)) discard;
#ifdef DEPTH_PASS
    fragColor = vec4(1.0);
#elif defined(OUTLINE)
    fragColor = vec4(mix(u_fogColor.rgb, _Outline_Color.rgb, v_fog), 1.0);
#else
    vec3 albedo = _BaseColor.rgb * v_color * v_tint.rgb;
    vec3 c = mix(u_fogColor.rgb, Shade(albedo, v_normal, v_lightClip), v_fog);
    fragColor = vec4(mix(c, vec3(1.0), v_flash * 0.7), 1.0);  // white, the shape kept
#endif
}
)";

// ---- blob shadows --------------------------------------------------------------------------

const char* const BLOB_VS = R"(
in vec3 a_position;
in vec2 a_uv;
uniform vec4 _WebGLPosRotArray[INSTANCE_ARRAY_LEN];
uniform int _BaseInstanceID;
uniform float _ShadowSize;
uniform mat4 u_viewProj;
out vec2 v_local;
out vec3 v_worldPos;
void main() {
    vec4 posRot = _WebGLPosRotArray[_BaseInstanceID + gl_InstanceID];
    vec3 world = posRot.xyz + vec3(a_position.x * _ShadowSize, 0.02, a_position.y * _ShadowSize);
    v_local = a_uv * 2.0 - 1.0;
    v_worldPos = world;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

const char* const BLOB_FS = MF_FOG_GLSL R"(
in vec2 v_local;
in vec3 v_worldPos;
uniform vec4 _BaseColor;
uniform vec3 u_cameraPos;
out vec4 fragColor;
void main() {
    float r = length(v_local);
    float a = _BaseColor.a * (1.0 - smoothstep(0.45, 1.0, r));
    // Fog hides the blob as it hides the ground it darkens.
    a *= FogFactor(FogDistance(v_worldPos, u_cameraPos));
    fragColor = vec4(_BaseColor.rgb, a);
}
)";

// ---- hit rings -----------------------------------------------------------------------------

// _HitRingDataArray[id] = (x, y, z, age 0..1); an age outside [0, 1) (2 marks a free slot) draws
// nothing.
const char* const RING_VS = R"(
in vec3 a_position;
in vec2 a_uv;
uniform vec4 _HitRingDataArray[INSTANCE_ARRAY_LEN];
uniform int _BaseInstanceID;
uniform mat4 u_viewProj;
out vec2 v_local;
out vec3 v_worldPos;
flat out float v_age;
void main() {
    vec4 ring = _HitRingDataArray[_BaseInstanceID + gl_InstanceID];
    v_age = ring.w;
    if (ring.w < 0.0 || ring.w >= 1.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // outside the clip volume: culled
        return;
    }
    float radius = mix(0.3, 1.6, ring.w);
    vec3 world = ring.xyz + vec3(a_position.x * 2.0 * radius, 0.05, a_position.y * 2.0 * radius);
    v_local = a_uv * 2.0 - 1.0;
    v_worldPos = world;
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

const char* const RING_FS = MF_FOG_GLSL R"(
in vec2 v_local;
in vec3 v_worldPos;
flat in float v_age;
uniform vec4 _BaseColor;
uniform vec3 u_cameraPos;
out vec4 fragColor;
void main() {
    float r = length(v_local);
    float band = smoothstep(0.7, 0.82, r) * (1.0 - smoothstep(0.9, 1.0, r));
    float a = band * (1.0 - v_age) * _BaseColor.a;
    fragColor = vec4(ApplyFog(_BaseColor.rgb, FogDistance(v_worldPos, u_cameraPos)), a);
}
)";

// ---- damage numbers ------------------------------------------------------------------------

// _DmgPosAgeArray[id] = (x, y, z, age); _DmgDataArray[id] = (glyph 0..15, kind, character
// index, metres lifted above the numbers under it). Kinds: 0 ordinary, 1 critical, 2 damage
// taken, 5 experience. The first character of a number carries the largest index, so x grows
// to the right as the index falls.
const char* const DAMAGE_VS = R"(
in vec3 a_position;
in vec2 a_uv;
uniform vec4 _DmgPosAgeArray[INSTANCE_ARRAY_LEN];
uniform vec4 _DmgDataArray[INSTANCE_ARRAY_LEN];
uniform int _BaseInstanceID;
uniform mat4 u_viewProj;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
uniform vec2 u_glyphGrid;  // cells across and down the atlas
out vec2 v_uv;
flat out vec4 v_color;
void main() {
    int id = _BaseInstanceID + gl_InstanceID;
    vec4 posAge = _DmgPosAgeArray[id];
    vec4 data = _DmgDataArray[id];
    float age = posAge.w;
    if (age < 0.0 || age >= 1.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        return;
    }
    int kind = int(data.y + 0.5);
    vec3 color = vec3(1.0, 0.95, 0.75);
    float size = 0.34;  // metres per glyph: a fifth of a body's height, big under a crowd
    if (kind == 1) { color = vec3(1.0, 0.35, 0.1); size = 0.5; }
    else if (kind == 2) { color = vec3(1.0, 0.15, 0.15); size = 0.38; }
    else if (kind == 5) { color = vec3(0.55, 0.8, 1.0); size = 0.3; }
    size *= 1.0 + 0.35 * (1.0 - smoothstep(0.0, 0.2, age));  // a short pop when it appears
    float alpha = 1.0 - smoothstep(0.55, 1.0, age);
    vec3 center = posAge.xyz + u_cameraUp * (age * 1.2 + data.w);
    float x = (-data.z * 0.62 + a_position.x) * size;
    vec3 world = center + u_cameraRight * x + u_cameraUp * (a_position.y * size);
    float glyph = floor(data.x + 0.5);
    vec2 cell = vec2(mod(glyph, u_glyphGrid.x), floor(glyph / u_glyphGrid.x));
    v_uv = (cell + a_uv) / u_glyphGrid;
    v_color = vec4(color, alpha);
    gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

const char* const DAMAGE_FS = R"(
in vec2 v_uv;
flat in vec4 v_color;
uniform sampler2D u_glyphAtlas;
uniform vec2 u_atlasTexel;
out vec4 fragColor;
void main() {
    float glyph = texture(u_glyphAtlas, v_uv).r;
    // A dark rim from four neighbours keeps the digits readable over any background.
    float rim = 0.0;
    rim = max(rim, texture(u_glyphAtlas, v_uv + vec2(2.0, 0.0) * u_atlasTexel).r);
    rim = max(rim, texture(u_glyphAtlas, v_uv - vec2(2.0, 0.0) * u_atlasTexel).r);
    rim = max(rim, texture(u_glyphAtlas, v_uv + vec2(0.0, 2.0) * u_atlasTexel).r);
    rim = max(rim, texture(u_glyphAtlas, v_uv - vec2(0.0, 2.0) * u_atlasTexel).r);
    float a = max(glyph, rim * 0.85) * v_color.a;
    fragColor = vec4(v_color.rgb * glyph / max(max(glyph, rim * 0.85), 1e-4), a);
}
)";

// ---- trails --------------------------------------------------------------------------------

const char* const TRAIL_VS = R"(
in vec3 a_position;
in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
out vec3 v_worldPos;
void main() {
    v_color = a_color;
    v_worldPos = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

const char* const TRAIL_FS = MF_FOG_GLSL R"(
in vec4 v_color;
in vec3 v_worldPos;
uniform vec3 u_cameraPos;
out vec4 fragColor;
void main() {
    fragColor = vec4(ApplyFog(v_color.rgb, FogDistance(v_worldPos, u_cameraPos)), v_color.a);
}
)";

// ---- UI ------------------------------------------------------------------------------------

const char* const UI_VS = R"(
in vec3 a_position;  // pixels, origin bottom left
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const UI_FS = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_alphaOnly;  // A8 textures: the red channel is the alpha, the colour is white
out vec4 fragColor;
void main() {
    vec4 t = texture(u_texture, v_uv);
    if (u_alphaOnly != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * v_color;
}
)";

}  // namespace eng::gl::shaders

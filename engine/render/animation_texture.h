// animation_texture.h — float textures of baked animation and the materials that read them.
//
// An AnimationTexture is a block of RGBA32F texels (rows bottom up) that content fills once at
// start-up, e.g. a crowd's baked bone matrices. AnimationTextures links a material to the
// texture its shader samples as "_AnimTex": content sets the link when it bakes, the renderer
// reads it when it binds the material. Fixed capacity, no allocation; textures and materials
// are referred to by address and live for the run.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

struct Material;

struct AnimationTexture {
    int width = 0;
    int height = 0;
    std::vector<float> texels;  // width × height × 4
    uint32_t version = 1;       // bumped when the texels change
};

class AnimationTextures {
public:
    static constexpr int MAX_LINKS = 16;

    // Links `texture` to `material`; null removes the link. False (and one error) when full.
    static bool Set(const Material* material, const AnimationTexture* texture);
    // The texture linked to `material`, or null.
    static const AnimationTexture* Get(const Material* material);
    // Forgets every link (tests).
    static void Clear();
};

}  // namespace eng

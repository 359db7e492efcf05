// gl_targets.h — the framebuffers a frame is drawn into.
//
// FrameTargets: the frame is drawn into a multisampled framebuffer (colour and depth
// renderbuffers) when multisampling is asked for, and resolved into a single-sampled one; with
// multisampling off it is drawn straight into the single-sampled one. That resolved image is
// what a window shows (blitted to the default framebuffer), what a screenshot reads and what
// tests read. Rebuilt when the size or the sample count changes; the sample count is clamped
// to what the driver offers. ShadowMap: a square depth texture with comparison sampling.
#pragma once

#include "engine/render/gl/gl_api.h"

namespace eng::gl {

class FrameTargets {
public:
    // Makes the targets fit; false (logged once) when the driver refuses them.
    bool Ensure(int width, int height, int requestedSamples);
    void Release();
    GLuint drawFramebuffer() const { return samples_ > 1 ? msaaFbo_ : resolveFbo_; }
    GLuint resolvedFramebuffer() const { return resolveFbo_; }
    // Copies the multisampled image into the resolved one (nothing to do without MSAA).
    void Resolve() const;
    // Copies the resolved image to the default framebuffer (the window).
    void BlitToDefault(int windowWidth, int windowHeight) const;
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }  // 0 = not multisampled

private:
    bool Build(int width, int height, int samples);

    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1, requested_ = -1;
};

class ShadowMap {
public:
    static constexpr int SIZE = 1024;        // texels per side of a map that follows the camera
    static constexpr int LEVEL_SIZE = 2048;  // texels per side of a map over the whole level
    bool Ensure(int size = SIZE);
    int size() const { return size_; }
    void Release();
    GLuint framebuffer() const { return fbo_; }
    GLuint texture() const { return depth_; }
    bool valid() const { return fbo_ != 0; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
    bool failed_ = false;
};

}  // namespace eng::gl

// gl_targets.cpp — building, resolving and releasing the frame's framebuffers and the shadow
// map.
#include "engine/render/gl/gl_targets.h"

#include <algorithm>

#include "engine/core/log.h"  // Required for: Log

namespace eng::gl {

namespace {

// Allocates the off-screen images a frame passes through and the depth texture that shadows are
// sampled from. FrameTargets::Ensure has to succeed first: it settles a sample count and has Build
// make the framebuffers through MakeFbo, trying again without multisampling if that fails. After
// drawing, Resolve must run before BlitToDefault, which reads only the single-sampled image.
// ShadowMap owns a separate texture and framebuffer. Building and copying change GL's framebuffer
// bindings without restoring the caller's, so bind the wanted target again before drawing.
void Renderbuffer(GLuint& id, int samples, GLenum format, int w, int h) {
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
}

bool Complete(GLuint fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Zero marks a name not held, so a half-built set can be passed in and a second call does nothing.
void DeleteFbo(GLuint& fbo, GLuint& color, GLuint& depth) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
}

// On failure the names made so far stay in the caller's variables, and Build frees them. Colour
// and depth share one sample count because GL treats mixed counts as incomplete.
bool MakeFbo(GLuint& fbo, GLuint& color, GLuint& depth, int samples, int w, int h) {
    Renderbuffer(color, samples, GL_RGBA8, w, h);
    Renderbuffer(depth, samples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return Complete(fbo);
}

}  // namespace

bool FrameTargets::Ensure(int width, int height, int requestedSamples) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Compares the request, not the count obtained: if 8 was cut to 4 or fell back to 0, asking
    // for 8 again at the same size still matches and nothing is rebuilt.
    if (width == width_ && height == height_ && requestedSamples == requested_ && resolveFbo_)
        return true;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = std::clamp(requestedSamples, 0, static_cast<int>(maxSamples));
    // With a driver limit of 4, a request of 8 gives 4, while a request of 1 becomes 0 and takes
    // the single-sampled path.
    if (samples < 2) samples = 0;
    Release();
    // Has to follow Release, which resets requested_ to -1.
    requested_ = requestedSamples;
    if (Build(width, height, samples)) return true;
    if (samples > 0 && Build(width, height, 0)) {  // a driver without MSAA at this size
        Log::ErrorOnce("GLRenderer: multisampled framebuffers are refused; drawing without MSAA");
        return true;
    }
    Log::ErrorOnce("GLRenderer: the driver refuses the frame's framebuffers; nothing is drawn");
    Release();
    return false;
}

bool FrameTargets::Build(int width, int height, int samples) {
    DeleteFbo(msaaFbo_, msaaColor_, msaaDepth_);
    DeleteFbo(resolveFbo_, resolveColor_, resolveDepth_);
    bool ok = MakeFbo(resolveFbo_, resolveColor_, resolveDepth_, 0, width, height);
    if (ok && samples > 1) ok = MakeFbo(msaaFbo_, msaaColor_, msaaDepth_, samples, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Empties GL's error flags so that an error raised while building does not surface at a later
    // glGetError elsewhere.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!ok) {
        DeleteFbo(msaaFbo_, msaaColor_, msaaDepth_);
        DeleteFbo(resolveFbo_, resolveColor_, resolveDepth_);
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples > 1 ? samples : 0;
    return true;
}

void FrameTargets::Release() {
    DeleteFbo(msaaFbo_, msaaColor_, msaaDepth_);
    DeleteFbo(resolveFbo_, resolveColor_, resolveDepth_);
    width_ = height_ = 0;
    samples_ = requested_ = -1;
}

void FrameTargets::Resolve() const {
    // Also returns before the first successful Ensure, when samples_ is -1.
    if (samples_ < 2) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Source and destination rectangles are identical because GL does not scale a multisampled
    // blit. Only colour is copied, so the scene's depth stays in the multisampled buffer.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void FrameTargets::BlitToDefault(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool same = windowWidth == width_ && windowHeight == height_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
}

// A refusal is remembered in failed_, which Release leaves set, so later calls return false
// without asking the driver again.
bool ShadowMap::Ensure(int size) {
    if (fbo_ && size_ == size) return true;
    if (failed_) return false;
    Release();
    size_ = size;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of comparing a reference depth with the stored one, passing when
    // the reference is less or equal. With linear filtering, neighbouring results can blend into
    // softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are both switched off; some GL
    // versions call the framebuffer incomplete otherwise.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    if (ok) return true;
    Log::ErrorOnce("GLRenderer: no shadow map framebuffer; surfaces are drawn unshadowed");
    Release();
    failed_ = true;
    return false;
}

void ShadowMap::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    fbo_ = depth_ = 0;
    size_ = 0;
}

}  // namespace eng::gl

// offscreen_frames.cpp — an offscreen context, a renderer on it, frames drawn on request.
#include "app/offscreen_frames.h"

#include <filesystem>
#include <system_error>

#include "app/windowed_run.h"              // Required for: WriteScreenshot
#include "engine/render/gl/gl_renderer.h"  // Required for: Renderer

namespace app {

// The renderer goes first, while the context its GL objects belong to still exists. Without ready_
// there is nothing to release: Start destroys the context itself when the renderer fails.
OffscreenFrames::~OffscreenFrames() {
    if (!ready_) return;
    eng::gl::Renderer::Shutdown();
    context_.Destroy();
}

bool OffscreenFrames::Start(std::string& why) {
    if (ready_) return true;
    if (!context_.Create(why)) return false;
    if (!eng::gl::Renderer::Init(why)) {
        context_.Destroy();
        return false;
    }
    ready_ = true;
    return true;
}

bool OffscreenFrames::DrawAndSave(const std::string& path) const {
    if (!ready_) return false;
    eng::gl::Renderer::RenderFrame();
    return WriteScreenshot(path);
}

bool OffscreenFrames::PrepareFolder(const std::string& dir, std::string& why) {
    std::error_code ec;
    const std::filesystem::path folder(dir);
    std::filesystem::create_directories(folder, ec);
    // This call overwrites the ec of the creation, so what counts is that the folder exists in the
    // end. A path naming a plain file gives "not a folder".
    if (std::filesystem::is_directory(folder, ec)) return true;
    why = ec ? ec.message() : "not a folder";
    return false;
}

}  // namespace app

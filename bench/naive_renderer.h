// naive_renderer.h — the benchmark's yardstick: the same frame drawn one entity at a time.
//
// Draws what the GL backend draws for the crowd test level (the shadow map, the level's meshes,
// every crowd instance's skinned body and outline hull, every blob shadow) with the backend's
// own shaders and framebuffers, but one draw call per entity per pass, the entity's values set
// as uniforms before each call, as a renderer without instancing would.
#pragma once

#include <string>

namespace bench {

class NaiveRenderer {
public:
    bool Init(std::string& why);
    void Shutdown();
    // Draws the current draw list and MeshRenderers at the Screen's size.
    void RenderFrame();
    int drawCalls() const { return drawCalls_; }

private:
    int drawCalls_ = 0;
};

}  // namespace bench

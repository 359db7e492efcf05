// gl_instanced_pass.cpp — the draw list's instanced procedural draws.
//
// Each command's material picks the program by shader name. The program's uniforms whose names
// start with '_' come from the command's property block by property id: vector arrays (the
// per-instance arrays, read at _BaseInstanceID + gl_InstanceID), single vectors (one-element
// arrays such as "_Outline_Color"), ints and floats as recorded with the draw; what the block
// lacks takes the material's value (its colour, its MaterialColors entries) or a default. The
// instance count is cut to the data the per-instance arrays hold, and a draw longer than the
// uniform arrays goes out in chunks. The crowd draws its outline hull only where the draw's
// "_Outline_Width" is above 0 (the far level of detail goes without) and while
// QualitySettings::crowdOutlines is on, and it stays out of the shadow map: its blob shadows
// stand in.
#include <algorithm>

#include "engine/core/log.h"                  // Required for: Log
#include "engine/render/animation_texture.h"  // Required for: AnimationTexture, AnimationTextures
#include "engine/render/draw_list.h"          // Required for: DrawCommand, DrawList
#include "engine/render/gl/gl_internal.h"     // Required for: ProgramSet, Backend, InstancedShader
#include "engine/render/material_colors.h"    // Required for: MaterialColors
#include "engine/render/mesh.h"               // Required for: Material
#include "engine/render/render_settings.h"    // Required for: QualitySettings

namespace eng::gl {

namespace {

struct PassPrograms {
    const Program* main = nullptr;
    const Program* outline = nullptr;  // crowd only
};

PassPrograms ProgramsFor(InstancedShader which, bool depthPass) {
    ProgramSet& p = B().programs;
    switch (which) {
        case InstancedShader::Crowd:
            return depthPass ? PassPrograms{} : PassPrograms{&p.crowd, &p.crowdOutline};
        case InstancedShader::Blob:
            return {depthPass ? nullptr : &p.blob, nullptr};
        case InstancedShader::Ring:
            return {depthPass ? nullptr : &p.ring, nullptr};
        case InstancedShader::DamageNumbers:
            return {depthPass ? nullptr : &p.damage, nullptr};
        case InstancedShader::Unknown:
            break;
    }
    return {};
}

void SetStates(InstancedShader which, bool depthPass) {
    if (depthPass) return;  // the shadow pass set its own
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (which == InstancedShader::Crowd) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        return;
    }
    glDisable(GL_CULL_FACE);  // quads face whichever way the shader turns them
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (which == InstancedShader::DamageNumbers) {
        glDisable(GL_DEPTH_TEST);  // numbers float over everything
    } else {
        glEnable(GL_POLYGON_OFFSET_FILL);  // ground decals stay above the floor they lie on
        glPolygonOffset(-1.0f, -4.0f);
    }
}

void ResetStates() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

bool ScalarOf(const DrawCommand& cmd, int32_t id, float& f, int& i) {
    for (int k = 0; k < cmd.scalarCount; ++k) {
        const MaterialPropertyBlock::Scalar& s = cmd.scalars[k];
        if (s.id != id) continue;
        f = s.isInt ? static_cast<float>(s.i) : s.f;
        i = s.isInt ? s.i : static_cast<int>(s.f);
        return true;
    }
    return false;
}

// What a vector property is when the draw's block lacks it: the material's colour for
// "_BaseColor", the material's entry in MaterialColors for the others, else a fixed default.
Vec4 DefaultVector(int32_t id, const Material& m) {
    if (id == uid::BASE_COLOR) return Vec4(m.color.r, m.color.g, m.color.b, m.color.a);
    if (MaterialColors::HasColor(m, id)) {
        const Color c = MaterialColors::GetColor(m, id);
        return Vec4(c.r, c.g, c.b, c.a);
    }
    if (id == uid::OUTLINE_COLOR) return DEFAULT_OUTLINE_COLOR;
    return Vec4(0.0f);
}

float DefaultFloat(int32_t id) {
    if (id == uid::SHADOW_SIZE) return DEFAULT_BLOB_SIZE;
    return 0.0f;
}

// How many instances the per-instance arrays of `p` hold data for, from `base` on.
int InstancesWithData(const Program& p, const DrawCommand& cmd, int base) {
    int avail = cmd.instanceCount;
    bool anyArray = false;
    for (int k = 0; k < p.uniformCount(); ++k) {
        const UniformSlot& u = p.uniform(k);
        if (!u.fromProps || u.type != GL_FLOAT_VEC4 || u.size < 2) continue;
        anyArray = true;
        int n = 0;
        if (!cmd.props || !cmd.props->GetVectorArray(u.id, &n)) n = 0;
        avail = std::min(avail, n - base);
    }
    return anyArray ? std::max(avail, 0) : cmd.instanceCount;
}

// Uploads the block's values for the instances [first, first + count) of the arrays.
void ApplyProperties(const Program& p, const DrawCommand& cmd, int first, int count) {
    for (int k = 0; k < p.uniformCount(); ++k) {
        const UniformSlot& u = p.uniform(k);
        if (!u.fromProps || u.id == uid::BASE_INSTANCE) continue;
        int n = 0;
        const Vec4* arr = cmd.props ? cmd.props->GetVectorArray(u.id, &n) : nullptr;
        if (u.type == GL_FLOAT_VEC4 && u.size > 1) {
            const int len = std::min({count, u.size, n - first});
            if (arr && len > 0) glUniform4fv(u.location, len, &arr[first].x);
        } else if (u.type == GL_FLOAT_VEC4) {
            const Vec4 v = arr && n > 0 ? arr[0] : DefaultVector(u.id, *cmd.material);
            glUniform4f(u.location, v.x, v.y, v.z, v.w);
        } else if (u.type == GL_FLOAT || u.type == GL_INT) {
            float f = DefaultFloat(u.id);
            int i = 0;
            ScalarOf(cmd, u.id, f, i);
            if (u.type == GL_FLOAT)
                glUniform1f(u.location, f);
            else
                glUniform1i(u.location, i);
        }
    }
}

void BindAnimationTexture(const Program& p, const Material* m) {
    // The unit first: an upload binds the new texture to whichever unit is active.
    glActiveTexture(GL_TEXTURE0 + UNIT_ANIM);
    const AnimationTexture* tex = AnimationTextures::Get(m);
    const GLuint id = tex ? B().textures.Get(tex) : 0;
    glBindTexture(GL_TEXTURE_2D, id);
    p.SetInt(uid::HAS_ANIM_TEX, id ? 1 : 0);
}

void SetProgramExtras(const Program& p, const DrawCommand& cmd, const GpuMesh& g,
                      InstancedShader which) {
    Backend& b = B();
    SetFrameUniforms(p);
    p.SetInt(uid::RECEIVE_SHADOWS, cmd.receiveShadows && b.frame.shadows ? 1 : 0);
    if (which == InstancedShader::Crowd) {
        BindAnimationTexture(p, cmd.material);
        p.SetInt(uid::SKINNED, g.skinned ? 1 : 0);
        float width = DEFAULT_OUTLINE_WIDTH;
        int unused = 0;
        ScalarOf(cmd, uid::OUTLINE_WIDTH_PROP, width, unused);
        p.SetFloat(uid::OUTLINE_WIDTH, width);
    }
    if (which == InstancedShader::DamageNumbers) {
        glActiveTexture(GL_TEXTURE0 + UNIT_COLOR);
        bool alphaOnly = false;
        glBindTexture(GL_TEXTURE_2D, b.textures.Get(&b.atlas.texture(), alphaOnly));
        p.SetVec2(uid::GLYPH_GRID, Vec2(GlyphAtlas::GRID));
        p.SetVec2(uid::ATLAS_TEXEL, Vec2(1.0f / (GlyphAtlas::GRID * GlyphAtlas::CELL)));
    }
}

// Draws `total` instances from `base` in chunks the uniform arrays can hold.
void DrawChunks(const Program& p, const DrawCommand& cmd, const GpuMesh& g, int base, int total) {
    Backend& b = B();
    glBindVertexArray(g.vao);
    for (int done = 0; done < total; done += b.arrayLength) {
        const int n = std::min(b.arrayLength, total - done);
        ApplyProperties(p, cmd, base + done, n);
        p.SetInt(uid::BASE_INSTANCE, 0);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, n);
        ++b.stats.drawCalls;
        b.stats.triangles += g.indexCount / 3 * n;
    }
}

void DrawCommandWith(const PassPrograms& progs, const DrawCommand& cmd, InstancedShader which,
                     bool depthPass) {
    Backend& b = B();
    if (which == InstancedShader::DamageNumbers && !b.atlas.valid()) return;
    const GpuMesh* g = b.meshes.Get(cmd.mesh);
    if (!g) {
        ++b.stats.skippedDraws;
        return;
    }
    int base = 0, unusedInt = 0;
    float baseF = 0;
    if (ScalarOf(cmd, uid::BASE_INSTANCE, baseF, unusedInt)) base = std::max(unusedInt, 0);
    const int total = InstancesWithData(*progs.main, cmd, base);
    if (total <= 0) {
        if (cmd.instanceCount > 0) {
            Log::ErrorOnce("GLRenderer: an instanced draw lacks its per-instance arrays; skipped");
            ++b.stats.skippedDraws;
        }
        return;
    }
    glUseProgram(progs.main->id());
    SetProgramExtras(*progs.main, cmd, *g, which);
    DrawChunks(*progs.main, cmd, *g, base, total);
    if (!depthPass) {
        ++b.stats.instancedDraws;
        b.stats.instances += total;
    }
    if (!progs.outline || !QualitySettings::crowdOutlines) return;
    float width = DEFAULT_OUTLINE_WIDTH;
    ScalarOf(cmd, uid::OUTLINE_WIDTH_PROP, width, unusedInt);
    if (width <= 0.0f) return;
    glCullFace(GL_FRONT);
    glUseProgram(progs.outline->id());
    SetProgramExtras(*progs.outline, cmd, *g, which);
    DrawChunks(*progs.outline, cmd, *g, base, total);
    glCullFace(GL_BACK);
}

}  // namespace

void DrawInstanced(InstancedShader which, bool depthPass) {
    Backend& b = B();
    const PassPrograms progs = ProgramsFor(which, depthPass);
    if (!progs.main) return;
    bool statesSet = false;
    for (int i = 0; i < DrawList::count(); ++i) {
        const DrawCommand& cmd = DrawList::at(i);
        const InstancedShader s = ShaderOf(cmd.material);
        if (s == InstancedShader::Unknown && which == InstancedShader::Crowd && !depthPass) {
            Log::ErrorOnce(
                "GLRenderer: an instanced draw's material names no known shader; skipped");
            ++b.stats.skippedDraws;
            continue;
        }
        if (s != which || (depthPass && !cmd.castShadows)) continue;
        if (!statesSet) SetStates(which, depthPass), statesSet = true;
        DrawCommandWith(progs, cmd, which, depthPass);
    }
    if (statesSet && !depthPass) ResetStates();
}

}  // namespace eng::gl

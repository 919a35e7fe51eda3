#pragma once

#include <string_view>

#include <epoxy/gl.h>

#include "engine/render/RenderDevice.h"

namespace Engine::detail {

constexpr GLuint AttribPosition = 0;
constexpr GLuint AttribNormal = 1;
constexpr GLuint AttribUv = 2;
constexpr GLuint AttribColor = 3;
constexpr GLuint AttribInstanceModel = 4; // four columns: 4..7
constexpr GLuint AttribInstanceColor = 8;

struct GlMesh {
    GLuint vao = 0;
    GLuint streams[4] = {}; // position, normal, uv, colour
    GLuint indices = 0;
};

struct GlTarget {
    GpuTargetDesc desc;
    GLuint resolveFbo = 0; // single-sample, owns the colour texture
    GLuint color = 0;
    GLuint msaaFbo = 0; // zero without multisampling
    GLuint msaaColor = 0;
    GLuint depth = 0;        // renderbuffer, multisampled targets only
    GLuint depthTexture = 0; // single-sample targets: sampleable by the post passes
    uint32_t textureId = 0;
    uint32_t depthTextureId = 0;
    bool needsResolve = false;
};

// Compiles and links; throws ShaderCompileException with the stage, the name and the driver log.
[[nodiscard]] GLuint LinkProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);

[[nodiscard]] GlMesh CreateGlMesh(GLuint instanceBuffer);
void UploadMesh(GlMesh& mesh, const GpuMeshData& data);
void DeleteMesh(GlMesh& mesh);

void UploadTexture(GLuint texture, const GpuTextureDesc& desc, const void* pixels);

// Throws InvalidOperationException when the framebuffer is incomplete.
[[nodiscard]] GlTarget CreateGlTarget(const GpuTargetDesc& desc);
void DeleteTarget(GlTarget& target);

void ApplyBlend(BlendMode mode);

} // namespace Engine::detail

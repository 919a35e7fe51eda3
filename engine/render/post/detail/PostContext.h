#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/post/detail/PostShaders.h"

namespace Engine {
class RenderTexture;
struct Matrix4x4;
} // namespace Engine

namespace Engine::detail {

// GPU resources of the post passes on one device: the programs (compiled on first use) and a
// screen-covering triangle. Uniforms are set on the program of the last Use.
class PostContext {
public:
    static constexpr int MaxUnits = 8;

    // The context of RenderDevice::current(), made again whenever the device changes. Null without a
    // device.
    [[nodiscard]] static PostContext* ForCurrentDevice();

    explicit PostContext(RenderDevice& device);
    PostContext(const PostContext&) = delete;
    PostContext& operator=(const PostContext&) = delete;

    [[nodiscard]] RenderDevice& device() const { return gpu; }
    [[nodiscard]] uint64_t generation() const { return deviceGeneration; }

    // Throws ShaderCompileException when the pass's program does not build.
    void Use(PostPass pass);
    void SetInt(const char* name, int value);
    void SetFloat(const char* name, float value);
    void SetVector(const char* name, float x, float y, float z = 0.0f, float w = 0.0f, int components = 2);
    void SetMatrix(const char* name, const Matrix4x4& value);
    // Points the sampler uniform at a unit; the texture is bound to it at the next Draw (binding late
    // keeps uploads of other textures, which bind on the active unit, from replacing it).
    void SetTexture(const char* name, int unit, uint32_t texture);

    // Draws the triangle into a render texture (its whole area) or, with null, the back buffer.
    void Draw(RenderTexture* target);
    // Draws into a device target at a viewport.
    void Draw(uint32_t target, int x, int y, int width, int height);

private:
    struct Program {
        uint32_t id = 0;
        std::vector<std::pair<const char*, int>> locations; // keyed by the literal's address
    };
    [[nodiscard]] int Location(const char* name);

    RenderDevice& gpu;
    uint64_t deviceGeneration;
    uint32_t triangle = 0;
    std::array<Program, static_cast<size_t>(PostPass::Count)> programs{};
    Program* current = nullptr;
    std::array<uint32_t, MaxUnits> pending{};
};

} // namespace Engine::detail

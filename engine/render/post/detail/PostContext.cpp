/*
 * Runs fullscreen draws for the post passes on a context that is rebuilt with the device. A pass
 * calls Use, then sets uniforms and textures, then calls Draw: uniforms reach the program at once,
 * while textures wait in pending until the draw binds and forgets them. Uniforms therefore last
 * over several draws of one program, but textures have to be set again before each.
 */
#include "engine/render/post/detail/PostContext.h"

#include <memory>

#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderTexture.h"

namespace Engine::detail {
namespace {

// The triangle reaches to 3 so that the square from -1 to 1 lies inside it; uv runs to 2 there,
// which makes it exactly 1 at x = 1.
constexpr float TrianglePositions[] = {-1.0f, -1.0f, 0.0f, 3.0f, -1.0f, 0.0f, -1.0f, 3.0f, 0.0f};
constexpr float TriangleUvs[] = {0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 2.0f};
constexpr uint32_t TriangleIndices[] = {0, 1, 2};

std::unique_ptr<PostContext>& Shared() {
    static std::unique_ptr<PostContext> context;
    return context;
}

} // namespace

PostContext* PostContext::ForCurrentDevice() {
    RenderDevice* device = RenderDevice::current();
    auto& context = Shared();
    if (device == nullptr) {
        context.reset();
        return nullptr;
    }
    // A new generation means the stored mesh and program ids belong to an earlier device, so they
    // are dropped with the old context.
    if (!context || context->generation() != device->generation()) {
        context = std::make_unique<PostContext>(*device);
    }
    return context.get();
}

PostContext::PostContext(RenderDevice& device) : gpu(device), deviceGeneration(device.generation()) {
    GpuMeshData mesh;
    mesh.positions = TrianglePositions;
    mesh.uvs = TriangleUvs;
    mesh.indices = TriangleIndices;
    triangle = gpu.CreateMesh(mesh);
}

void PostContext::Use(PostPass pass) {
    Program& program = programs[static_cast<size_t>(pass)];
    // An id of 0 means not built yet; if building throws it stays 0, and the next Use tries again.
    if (program.id == 0) {
        program.id = gpu.CreateProgram(PostPassName(pass), PostVertexSource(), PostFragmentSource(pass));
    }
    gpu.UseProgram(program.id);
    current = &program;
}

int PostContext::Location(const char* name) {
    for (const auto& [key, location] : current->locations) {
        // Compares addresses, not text. The same name at another address just adds an entry, but a
        // buffer reused for different names would find the wrong location.
        if (key == name) {
            return location;
        }
    }
    const int location = gpu.UniformLocation(current->id, name);
    // Negative results are stored too, so a uniform the program lacks is not asked for again.
    current->locations.emplace_back(name, location);
    return location;
}

void PostContext::SetInt(const char* name, int value) {
    if (const int location = Location(name); location >= 0) {
        gpu.SetUniformInt(location, value);
    }
}

void PostContext::SetFloat(const char* name, float value) {
    if (const int location = Location(name); location >= 0) {
        gpu.SetUniformFloats(location, 1, 1, &value);
    }
}

void PostContext::SetVector(const char* name, float x, float y, float z, float w, int components) {
    const float values[] = {x, y, z, w};
    if (const int location = Location(name); location >= 0) {
        gpu.SetUniformFloats(location, components, 1, values);
    }
}

void PostContext::SetMatrix(const char* name, const Matrix4x4& value) {
    if (const int location = Location(name); location >= 0) {
        gpu.SetUniformMatrices(location, 1, &value.m00);
    }
}

void PostContext::SetTexture(const char* name, int unit, uint32_t texture) {
    // Throws for a unit outside 0 to 7.
    pending.at(static_cast<size_t>(unit)) = texture;
    SetInt(name, unit);
}

void PostContext::Draw(RenderTexture* target) {
    if (target == nullptr) {
        Draw(0, 0, 0, gpu.backBufferWidth(), gpu.backBufferHeight());
        return;
    }
    Draw(target->GpuTarget(), 0, 0, target->width(), target->height());
}

void PostContext::Draw(uint32_t target, int x, int y, int width, int height) {
    gpu.BindRenderTarget(target);
    gpu.SetViewport(x, y, width, height);
    RenderState state;
    state.cull = CullMode::Off;
    state.depthTest = false;
    state.depthWrite = false;
    gpu.SetState(state);
    for (int unit = 0; unit < MaxUnits; ++unit) {
        if (pending[static_cast<size_t>(unit)] != 0) {
            gpu.BindTexture(unit, pending[static_cast<size_t>(unit)]);
        }
    }
    pending.fill(0);
    // DrawMesh takes instances, so one is passed; the post vertex shader reads none of it.
    static constexpr GpuInstance Identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}};
    gpu.DrawMesh(triangle, 0, 3, std::span<const GpuInstance>(&Identity, 1));
}

} // namespace Engine::detail

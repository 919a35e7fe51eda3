#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Exceptions.h"

namespace Engine {

// Thrown when a GLSL stage fails to compile or a program fails to link; the message carries the
// shader's name and the driver's log.
class ShaderCompileException : public Exception {
public:
    using Exception::Exception;
};

enum class RenderBackend { Null, OpenGL };

enum class GpuTextureFormat { RGBA8, RGBA16F };
enum class GpuFilter { Point, Bilinear, Trilinear };
enum class GpuWrap { Repeat, Clamp };
enum class GpuPixelType { UInt8, Float }; // readback element type, always 4 channels RGBA

struct GpuTextureDesc {
    int width = 1;
    int height = 1;
    GpuTextureFormat format = GpuTextureFormat::RGBA8;
    GpuFilter filter = GpuFilter::Bilinear;
    GpuWrap wrap = GpuWrap::Repeat;
};

struct GpuTargetDesc {
    int width = 1;
    int height = 1;
    bool hdr = false;  // RGBA16F colour instead of RGBA8
    bool depth = true; // a 24-bit depth buffer
    int msaa = 1;      // samples; above 1 draws into a multisampled buffer resolved on read
    GpuFilter filter = GpuFilter::Bilinear;

    friend bool operator==(const GpuTargetDesc&, const GpuTargetDesc&) = default;
};

// Vertex streams of a mesh, one element per vertex each (normals, uvs, colours may be empty).
// Attribute locations in every shader: 0 position, 1 normal, 2 uv, 3 colour, 4..7 instance model matrix
// (columns), 8 instance colour.
struct GpuMeshData {
    std::span<const float> positions; // 3 floats per vertex
    std::span<const float> normals;   // 3 floats per vertex
    std::span<const float> uvs;       // 2 floats per vertex
    std::span<const float> colors;    // 4 floats per vertex
    std::span<const uint32_t> indices;
};

// Per-instance data of a draw: column-major model matrix and a colour multiplier.
struct GpuInstance {
    float model[16];
    float color[4];
};

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Back, Front, Off };

struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;

    friend bool operator==(const RenderState&, const RenderState&) = default;
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int clears = 0;
};

// The drawing backend: GPU resources by id (0 is never a valid id) and an immediate state machine.
// Render target id 0 is the back buffer. One device exists at a time (RenderDevice::current()); every
// call is main-thread only. Destroying the device frees everything it created.
class RenderDevice {
public:
    // Creates the backend and makes it current. OpenGL needs an open Window (its context).
    [[nodiscard]] static std::unique_ptr<RenderDevice> Boot(RenderBackend backend);
    // The device in use, or null before Boot and after the device was destroyed.
    [[nodiscard]] static RenderDevice* current();

    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    [[nodiscard]] virtual RenderBackend backend() const = 0;
    // Unique for the run: resources cached on assets remember which device made them.
    [[nodiscard]] uint64_t generation() const { return deviceGeneration; }

    // Programs. CreateProgram throws ShaderCompileException.
    [[nodiscard]] virtual uint32_t CreateProgram(std::string_view name, std::string_view vertexSource,
                                                 std::string_view fragmentSource) = 0;
    virtual void DestroyProgram(uint32_t program) = 0;
    // -1 when the program has no active uniform of that name.
    [[nodiscard]] virtual int UniformLocation(uint32_t program, const char* name) = 0;
    virtual void UseProgram(uint32_t program) = 0;
    virtual void SetUniformFloats(int location, int components, int count, const float* values) = 0;
    virtual void SetUniformMatrices(int location, int count, const float* columnMajor) = 0;
    virtual void SetUniformInt(int location, int value) = 0;

    // Meshes.
    [[nodiscard]] virtual uint32_t CreateMesh(const GpuMeshData& data) = 0;
    virtual void UpdateMesh(uint32_t mesh, const GpuMeshData& data) = 0;
    virtual void DestroyMesh(uint32_t mesh) = 0;
    // Draws indexCount indices from firstIndex as triangles, once per instance.
    virtual void DrawMesh(uint32_t mesh, uint32_t firstIndex, uint32_t indexCount,
                          std::span<const GpuInstance> instances) = 0;

    // Textures. pixels holds width*height texels of the format (RGBA8: 4 bytes, RGBA16F: 4 floats) or
    // is null for an uninitialised texture.
    [[nodiscard]] virtual uint32_t CreateTexture(const GpuTextureDesc& desc, const void* pixels) = 0;
    virtual void UpdateTexture(uint32_t texture, const GpuTextureDesc& desc, const void* pixels) = 0;
    virtual void DestroyTexture(uint32_t texture) = 0;
    virtual void BindTexture(int unit, uint32_t texture) = 0;

    // Render targets.
    [[nodiscard]] virtual uint32_t CreateRenderTarget(const GpuTargetDesc& desc) = 0;
    virtual void DestroyRenderTarget(uint32_t target) = 0;
    virtual void BindRenderTarget(uint32_t target) = 0;
    [[nodiscard]] virtual uint32_t boundRenderTarget() const = 0;
    // The target's colour as a sampleable texture (resolving multisampling first).
    [[nodiscard]] virtual uint32_t ResolveColorTexture(uint32_t target) = 0;
    // The target's depth as a sampleable texture (depth in [0, 1] in red), or 0 when the target has no
    // single-sample depth buffer or the device keeps none.
    [[nodiscard]] virtual uint32_t DepthTexture(uint32_t target) {
        static_cast<void>(target);
        return 0;
    }
    // Copies the colour of one target to another (0 = back buffer), scaling with linear filtering.
    virtual void Blit(uint32_t source, uint32_t destination) = 0;

    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void Clear(bool color, bool depth, const float rgba[4]) = 0;
    virtual void SetState(const RenderState& state) = 0;
    // Reads RGBA of the bound target, rows bottom-up; out holds width*height*4 elements of the type.
    virtual void ReadPixels(int x, int y, int width, int height, GpuPixelType type, void* out) = 0;
    // Size of render target 0. The GL device follows the window; the null device keeps what is set.
    [[nodiscard]] virtual int backBufferWidth() const = 0;
    [[nodiscard]] virtual int backBufferHeight() const = 0;
    virtual void SetBackBufferSize(int width, int height) = 0;

    // Marks the end of a frame's commands. A device that queues work (GL) fences the frame and waits for
    // the one before it, so the main thread never runs more than two frames ahead of what is drawn and
    // queued commands cannot pile up in memory.
    virtual void EndFrame() {}
    // Frames submitted whose drawing is not yet known to be finished; never more than two.
    [[nodiscard]] virtual int framesInFlight() const { return 0; }

    [[nodiscard]] const RenderStats& stats() const { return frameStats; }
    void ResetStats() { frameStats = {}; }

protected:
    RenderDevice();
    RenderStats frameStats;

private:
    uint64_t deviceGeneration;
};

} // namespace Engine

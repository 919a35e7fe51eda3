#include "engine/render/null/NullDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::detail {

namespace {

struct CpuTarget {
    GpuTargetDesc desc;
    std::vector<float> color; // RGBA, rows bottom-up
    uint32_t texture = 0;
};

class NullDevice final : public RenderDevice {
public:
    NullDevice() { targets[0] = MakeTarget({1280, 720}); }

    [[nodiscard]] RenderBackend backend() const override { return RenderBackend::Null; }

    uint32_t CreateProgram(std::string_view, std::string_view vertexSource, std::string_view fragmentSource) override {
        if (vertexSource.empty() || fragmentSource.empty()) {
            throw ShaderCompileException("null device: a shader stage has no source");
        }
        programs[nextId] = {};
        return nextId++;
    }
    void DestroyProgram(uint32_t program) override { programs.erase(program); }
    int UniformLocation(uint32_t program, const char* name) override {
        auto found = programs.find(program);
        if (found == programs.end()) {
            return -1;
        }
        auto [it, added] = found->second.try_emplace(name, static_cast<int>(found->second.size()));
        return it->second;
    }
    void UseProgram(uint32_t) override {}
    void SetUniformFloats(int, int, int, const float*) override {}
    void SetUniformMatrices(int, int, const float*) override {}
    void SetUniformInt(int, int) override {}

    uint32_t CreateMesh(const GpuMeshData&) override {
        meshes.push_back(nextId);
        return nextId++;
    }
    void UpdateMesh(uint32_t, const GpuMeshData&) override {}
    void DestroyMesh(uint32_t mesh) override { std::erase(meshes, mesh); }
    void DrawMesh(uint32_t, uint32_t, uint32_t, std::span<const GpuInstance> instances) override {
        ++frameStats.drawCalls;
        frameStats.instances += static_cast<int>(instances.size());
    }

    uint32_t CreateTexture(const GpuTextureDesc& desc, const void*) override {
        textures[nextId] = desc;
        return nextId++;
    }
    void UpdateTexture(uint32_t texture, const GpuTextureDesc& desc, const void*) override { textures[texture] = desc; }
    void DestroyTexture(uint32_t texture) override { textures.erase(texture); }
    void BindTexture(int, uint32_t) override {}

    uint32_t CreateRenderTarget(const GpuTargetDesc& desc) override {
        CpuTarget target = MakeTarget(desc);
        target.texture = CreateTexture({desc.width, desc.height}, nullptr);
        targets[nextId] = std::move(target);
        return nextId++;
    }
    void DestroyRenderTarget(uint32_t target) override {
        if (target == 0) {
            return;
        }
        if (auto found = targets.find(target); found != targets.end()) {
            DestroyTexture(found->second.texture);
            targets.erase(found);
        }
        if (bound == target) {
            bound = 0;
        }
    }
    void BindRenderTarget(uint32_t target) override { bound = targets.contains(target) ? target : 0; }
    [[nodiscard]] uint32_t boundRenderTarget() const override { return bound; }
    uint32_t ResolveColorTexture(uint32_t target) override {
        auto found = targets.find(target);
        return found == targets.end() ? 0 : found->second.texture;
    }
    void Blit(uint32_t source, uint32_t destination) override {
        auto from = targets.find(source);
        auto to = targets.find(destination);
        if (from == targets.end() || to == targets.end()) {
            return;
        }
        const GpuTargetDesc& s = from->second.desc;
        const GpuTargetDesc& d = to->second.desc;
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < d.width; ++x) {
                const int sx = x * s.width / d.width;
                const int sy = y * s.height / d.height;
                std::copy_n(&from->second.color[(sy * s.width + sx) * 4], 4, &to->second.color[(y * d.width + x) * 4]);
            }
        }
    }

    void SetViewport(int x, int y, int width, int height) override { viewport = {x, y, width, height}; }
    void Clear(bool color, bool, const float rgba[4]) override {
        ++frameStats.clears;
        if (!color) {
            return;
        }
        CpuTarget& target = targets[bound];
        const int x0 = std::clamp(viewport[0], 0, target.desc.width);
        const int y0 = std::clamp(viewport[1], 0, target.desc.height);
        const int x1 = std::clamp(viewport[0] + viewport[2], 0, target.desc.width);
        const int y1 = std::clamp(viewport[1] + viewport[3], 0, target.desc.height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::copy_n(rgba, 4, &target.color[(y * target.desc.width + x) * 4]);
            }
        }
    }
    void SetState(const RenderState&) override {}

    void ReadPixels(int x, int y, int width, int height, GpuPixelType type, void* out) override {
        const CpuTarget& target = targets[bound];
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const int sx = std::clamp(x + col, 0, target.desc.width - 1);
                const int sy = std::clamp(y + row, 0, target.desc.height - 1);
                const float* texel = &target.color[(sy * target.desc.width + sx) * 4];
                const size_t at = (static_cast<size_t>(row) * width + col) * 4;
                for (int c = 0; c < 4; ++c) {
                    if (type == GpuPixelType::Float) {
                        static_cast<float*>(out)[at + c] = texel[c];
                    } else {
                        const float v = std::clamp(texel[c], 0.0f, 1.0f) * 255.0f;
                        static_cast<uint8_t*>(out)[at + c] = static_cast<uint8_t>(std::lround(v));
                    }
                }
            }
        }
    }

    [[nodiscard]] int backBufferWidth() const override { return targets.at(0).desc.width; }
    [[nodiscard]] int backBufferHeight() const override { return targets.at(0).desc.height; }
    void SetBackBufferSize(int width, int height) override {
        targets[0] = MakeTarget({std::max(1, width), std::max(1, height)});
    }

private:
    static CpuTarget MakeTarget(const GpuTargetDesc& desc) {
        CpuTarget target;
        target.desc = desc;
        target.color.assign(static_cast<size_t>(desc.width) * desc.height * 4, 0.0f);
        return target;
    }

    std::unordered_map<uint32_t, std::unordered_map<std::string, int>> programs;
    std::vector<uint32_t> meshes;
    std::unordered_map<uint32_t, GpuTextureDesc> textures;
    std::unordered_map<uint32_t, CpuTarget> targets;
    std::array<int, 4> viewport = {0, 0, 1280, 720};
    uint32_t bound = 0;
    uint32_t nextId = 1;
};

} // namespace

std::unique_ptr<RenderDevice> CreateNullDevice() {
    return std::make_unique<NullDevice>();
}

} // namespace Engine::detail

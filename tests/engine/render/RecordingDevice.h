/*
 * Stands in for a graphics device by turning calls into lines of text that can be compared as one
 * string. Most calls go through Line, which formats and appends; floats go through Number so that
 * no bit is lost. Programs, meshes, textures and targets draw their ids from one counter and these
 * ids appear in the log, so two runs match only if they also create resources in the same order.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/RenderDevice.h"

namespace Engine::Testing {

// A device that draws nothing and writes down every call that changes what would be drawn, in order:
// programs, uniforms, textures, state, targets, clears and draws (with a digest of each draw's instances).
// Two ways of drawing a frame did the same work exactly when their logs are equal.
class RecordingDevice final : public RenderDevice {
public:
    [[nodiscard]] const std::string& log() const { return text; }
    // Empties only the text. Ids, uniform locations, the bound target and the statistics carry on,
    // so resources made earlier stay valid for the next recording.
    void ClearLog() { text.clear(); }

    [[nodiscard]] RenderBackend backend() const override { return RenderBackend::Null; }

    uint32_t CreateProgram(std::string_view name, std::string_view, std::string_view) override {
        // A string_view need not end in a null character, so its length is passed along with the
        // pointer.
        Line("program %u %.*s", nextId, static_cast<int>(name.size()), name.data());
        return nextId++;
    }
    // Destroy calls leave no line in the log, and ids are not handed out again.
    void DestroyProgram(uint32_t) override {}
    int UniformLocation(uint32_t program, const char* name) override {
        auto& names = uniforms[program];
        // Locations are numbered per program in the order names are first asked for: the first
        // gets 0, the second 1, and a repeated name returns its stored number. The size is read
        // before the insertion, which is why numbering starts at 0. Unknown names are not reported
        // as missing.
        return names.try_emplace(name, static_cast<int>(names.size())).first->second;
    }
    void UseProgram(uint32_t program) override { Line("use %u", program); }
    void SetUniformFloats(int location, int components, int count, const float* values) override {
        // Built as a string instead of through Line, whose fixed buffer would cut off long arrays
        // and so hide differences near their end.
        std::string line =
            "floats " + std::to_string(location) + " " + std::to_string(components) + "x" + std::to_string(count);
        for (int i = 0; i < components * count; ++i) {
            line += " " + Number(values[i]);
        }
        text += line + "\n";
    }
    void SetUniformMatrices(int location, int count, const float* columnMajor) override {
        std::string line = "matrices " + std::to_string(location) + " " + std::to_string(count);
        for (int i = 0; i < 16 * count; ++i) {
            line += " " + Number(columnMajor[i]);
        }
        text += line + "\n";
    }
    void SetUniformInt(int location, int value) override { Line("int %d %d", location, value); }

    uint32_t CreateMesh(const GpuMeshData& data) override {
        Line("mesh %u %zu", nextId, data.indices.size());
        return nextId++;
    }
    void UpdateMesh(uint32_t mesh, const GpuMeshData& data) override {
        Line("update mesh %u %zu", mesh, data.indices.size());
    }
    void DestroyMesh(uint32_t) override {}
    void DrawMesh(uint32_t mesh, uint32_t firstIndex, uint32_t indexCount,
                  std::span<const GpuInstance> instances) override {
        ++frameStats.drawCalls;
        frameStats.instances += static_cast<int>(instances.size());
        // FNV-1a over the instance bytes: equal digests for equal matrices and colours in equal order.
        std::uint64_t digest = 14695981039346656037ull;
        for (const GpuInstance& instance : instances) {
            unsigned char bytes[sizeof(GpuInstance)];
            // Copying to a byte array lets the digest see the exact bits of the matrix and tint.
            // It runs on across all instances, so their order matters; with no instances it stays
            // at its starting value.
            std::memcpy(bytes, &instance, sizeof bytes);
            for (const unsigned char byte : bytes) {
                digest = (digest ^ byte) * 1099511628211ull;
            }
        }
        Line("draw %u %u %u x%zu %016llx", mesh, firstIndex, indexCount, instances.size(),
             static_cast<unsigned long long>(digest));
    }

    uint32_t CreateTexture(const GpuTextureDesc& desc, const void*) override {
        Line("texture %u %dx%d", nextId, desc.width, desc.height);
        return nextId++;
    }
    void UpdateTexture(uint32_t texture, const GpuTextureDesc&, const void*) override {
        Line("update texture %u", texture);
    }
    void DestroyTexture(uint32_t) override {}
    void BindTexture(int unit, uint32_t texture) override { Line("bind texture %d %u", unit, texture); }

    uint32_t CreateRenderTarget(const GpuTargetDesc& desc) override {
        Line("target %u %dx%d", nextId, desc.width, desc.height);
        return nextId++;
    }
    void DestroyRenderTarget(uint32_t) override {}
    void BindRenderTarget(uint32_t target) override {
        bound = target;
        Line("bind target %u", target);
    }
    [[nodiscard]] uint32_t boundRenderTarget() const override { return bound; }
    // The target's own id serves as its texture id. It cannot clash with a real texture, because
    // both kinds are numbered by the same counter.
    uint32_t ResolveColorTexture(uint32_t target) override { return target; }
    void Blit(uint32_t source, uint32_t destination) override { Line("blit %u %u", source, destination); }

    void SetViewport(int x, int y, int width, int height) override {
        Line("viewport %d %d %d %d", x, y, width, height);
    }
    void Clear(bool color, bool depth, const float rgba[4]) override {
        ++frameStats.clears;
        // The strings made by Number are temporaries that live until the end of this statement,
        // long enough for the pointers passed here.
        Line("clear %d %d %s %s %s %s", color, depth, Number(rgba[0]).c_str(), Number(rgba[1]).c_str(),
             Number(rgba[2]).c_str(), Number(rgba[3]).c_str());
    }
    void SetState(const RenderState& state) override {
        Line("state %d %d %d %d", static_cast<int>(state.blend), static_cast<int>(state.cull), state.depthTest,
             state.depthWrite);
    }
    void ReadPixels(int, int, int width, int height, GpuPixelType type, void* out) override {
        // Four channels per pixel, each a float or a single byte, all returned as zero. The cast
        // comes first so that the multiplication is done in size_t.
        const std::size_t count = static_cast<std::size_t>(width) * height * 4;
        std::memset(out, 0, count * (type == GpuPixelType::Float ? sizeof(float) : 1));
    }
    [[nodiscard]] int backBufferWidth() const override { return 320; }
    [[nodiscard]] int backBufferHeight() const override { return 180; }
    void SetBackBufferSize(int, int) override {}
    void EndFrame() override { text += "end frame\n"; }

private:
    // Exact: the bits of the float, so that a difference in the last place shows.
    static std::string Number(float value) {
        char buffer[32];
        // Hexadecimal notation writes the value without rounding, for example 0.5 as 0x1p-1, and
        // widening a float to double is exact. Zero and negative zero therefore give different
        // text.
        std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(value));
        return buffer;
    }
    template <class... Args>
    void Line(const char* format, Args... args) {
        // Text beyond 255 characters is cut off by snprintf. The arguments pass through C varargs,
        // so they must be plain numbers or pointers; a std::string has to be given as c_str().
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, format, args...);
        text += buffer;
        text += '\n';
    }

    std::string text;
    std::map<uint32_t, std::map<std::string, int>> uniforms;
    // Zero until a target is bound.
    uint32_t bound = 0;
    uint32_t nextId = 1;
};

} // namespace Engine::Testing

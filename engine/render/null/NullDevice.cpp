/*
 * Implements the render interface in plain memory, where each target keeps its colour as a short
 * recipe that becomes floats on demand. Clear cuts the viewport to the bound target and hands the
 * rectangle to CpuTarget::AddClear, which records it, folds it into the fill or paints it;
 * ReadPixels and Blit then turn recipes into pixels where they need them. The bound target and the
 * viewport are shared state, so both must be set before the Clear they are meant for. Target 0 is
 * the back buffer: the constructor makes it and DestroyRenderTarget leaves it alone, so indexing
 * targets[bound] finds an existing entry.
 */
#include "engine/render/null/NullDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::detail {

namespace {

// A colour fill of a pixel rectangle [x0, x1) x [y0, y1).
struct ClearRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    std::array<float, 4> rgba{};

    // Equal edges count as contained, so clearing the same rectangle again replaces the earlier
    // record instead of lengthening the list.
    [[nodiscard]] bool Contains(const ClearRect& other) const {
        return x0 <= other.x0 && y0 <= other.y0 && x1 >= other.x1 && y1 >= other.y1;
    }
};

// Colour of a target kept as a recipe: a fill of the whole target and the clears of smaller rectangles
// since, in order. Pixels exist only once something reads or copies them, so frames nobody looks at
// cost no pixel work.
struct CpuTarget {
    GpuTargetDesc desc;
    std::array<float, 4> fill{};
    std::vector<ClearRect> pending;
    std::vector<float> color; // RGBA, rows bottom-up; meaningful only while materialised
    // While this is true, pending is empty and color holds the truth; while it is false, fill plus
    // pending do, and color may hold stale data.
    bool materialised = false;
    uint32_t texture = 0;

    // Partial clears not yet in pixels; past this many they are painted to keep the list short.
    static constexpr size_t MaxPending = 32;

    // Judges by the recipe alone: once materialised, a target counts as non-uniform even if its
    // pixels all happen to be equal.
    [[nodiscard]] bool uniform() const { return !materialised && pending.empty(); }

    void FillWhole(const std::array<float, 4>& rgba) {
        fill = rgba;
        pending.clear();
        materialised = false;
    }

    void AddClear(const ClearRect& rect) {
        // A viewport wholly outside the target ends up here after clamping: x 1300 and width 100
        // on a 1280 wide target give x0 = x1 = 1280.
        if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1) {
            return;
        }
        // Covering everything makes earlier content irrelevant, so even a materialised target
        // drops back to the cheap recipe form.
        if (rect.x0 == 0 && rect.y0 == 0 && rect.x1 == desc.width && rect.y1 == desc.height) {
            FillWhole(rect.rgba);
            return;
        }
        if (materialised) {
            Paint(rect);
            return;
        }
        // The new clear is painted last, so earlier ones lying fully under it can go. Those that
        // overlap only in part must stay, since some of their pixels still show.
        std::erase_if(pending, [&rect](const ClearRect& earlier) { return rect.Contains(earlier); });
        pending.push_back(rect);
        if (pending.size() > MaxPending) {
            Materialise();
        }
    }

    void Materialise() {
        if (materialised) {
            return;
        }
        // The width is widened first so that the product is computed in size_t rather than int.
        const size_t texels = static_cast<size_t>(desc.width) * desc.height;
        color.resize(texels * 4);
        for (size_t i = 0; i < texels; ++i) {
            std::copy_n(fill.data(), 4, &color[i * 4]);
        }
        materialised = true;
        // Painting runs oldest first, because where rectangles overlap the latest clear has to
        // win.
        for (const ClearRect& rect : pending) {
            Paint(rect);
        }
        pending.clear();
    }

    // Makes pixels exist without painting them, for a caller that writes every texel.
    void Overwrite() {
        color.resize(static_cast<size_t>(desc.width) * desc.height * 4);
        pending.clear();
        materialised = true;
    }

    // Does no bounds checks: color must already have its full size and the rectangle must lie
    // inside the target. With a width of 1280, pixel (3, 2) starts at float (2 * 1280 + 3) * 4 =
    // 10252.
    void Paint(const ClearRect& rect) {
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                std::copy_n(rect.rgba.data(), 4, &color[(static_cast<size_t>(y) * desc.width + x) * 4]);
            }
        }
    }
};

class NullDevice final : public RenderDevice {
public:
    NullDevice() { targets[0] = MakeTarget({1280, 720}); }

    [[nodiscard]] RenderBackend backend() const override { return RenderBackend::Null; }

    uint32_t CreateProgram(std::string_view, std::string_view vertexSource, std::string_view fragmentSource) override {
        if (vertexSource.empty() || fragmentSource.empty()) {
            throw ShaderCompileException("null device: a shader stage has no source");
        }
        // Programs, meshes, textures and targets draw from one counter, so an id is not shared
        // between kinds. It starts at 1, which keeps 0 free for the back buffer.
        programs[nextId] = {};
        return nextId++;
    }
    void DestroyProgram(uint32_t program) override { programs.erase(program); }
    int UniformLocation(uint32_t program, const char* name) override {
        auto found = programs.find(program);
        if (found == programs.end()) {
            return -1;
        }
        // The map size is taken before the insertion, so new names get 0, 1, 2 and so on, while a
        // known name keeps its number. The shader source is not consulted: any name gets a
        // location.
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
        // The colour texture takes an id of its own first: if nextId is 5, the texture becomes 5
        // and the target 6.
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
        // Falling back to the back buffer keeps bound on an existing entry; otherwise
        // targets[bound] would insert an empty target under the old id.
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
        if (from->second.uniform()) {
            to->second.FillWhole(from->second.fill); // every destination texel samples the one colour
            return;
        }
        from->second.Materialise();
        to->second.Overwrite(); // every texel is written below
        const GpuTargetDesc& s = from->second.desc;
        const GpuTargetDesc& d = to->second.desc;
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < d.width; ++x) {
                // Integer scaling picks the nearest lower source texel: going from 640 to 1280
                // wide, x = 5 reads column 5 * 640 / 1280 = 2.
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
        ClearRect rect;
        // Both edges are clamped separately, so a viewport at x -10 with width 100 clears columns
        // 0 to 89 rather than a shifted block of 100.
        rect.x0 = std::clamp(viewport[0], 0, target.desc.width);
        rect.y0 = std::clamp(viewport[1], 0, target.desc.height);
        rect.x1 = std::clamp(viewport[0] + viewport[2], 0, target.desc.width);
        rect.y1 = std::clamp(viewport[1] + viewport[3], 0, target.desc.height);
        std::copy_n(rgba, 4, rect.rgba.data());
        target.AddClear(rect);
    }
    void SetState(const RenderState&) override {}

    void ReadPixels(int x, int y, int width, int height, GpuPixelType type, void* out) override {
        CpuTarget& target = targets[bound];
        target.Materialise();
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                // Coordinates outside the target repeat its nearest edge texel. The output is
                // still width * height * 4 values, which out must have room for.
                const int sx = std::clamp(x + col, 0, target.desc.width - 1);
                const int sy = std::clamp(y + row, 0, target.desc.height - 1);
                const float* texel = &target.color[(sy * target.desc.width + sx) * 4];
                const size_t at = (static_cast<size_t>(row) * width + col) * 4;
                for (int c = 0; c < 4; ++c) {
                    if (type == GpuPixelType::Float) {
                        static_cast<float*>(out)[at + c] = texel[c];
                    } else {
                        // Only byte output is limited to 0..1; float output keeps HDR values. A
                        // channel of 0.5 gives 127.5 and rounds to 128.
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
        // The old colour is discarded. A size of at least 1 keeps the upper clamp bound in
        // ReadPixels from falling below zero.
        targets[0] = MakeTarget({std::max(1, width), std::max(1, height)});
    }

private:
    static CpuTarget MakeTarget(const GpuTargetDesc& desc) {
        CpuTarget target;
        target.desc = desc;
        return target;
    }

    std::unordered_map<uint32_t, std::unordered_map<std::string, int>> programs;
    std::vector<uint32_t> meshes;
    std::unordered_map<uint32_t, GpuTextureDesc> textures;
    std::unordered_map<uint32_t, CpuTarget> targets;
    // Matches the initial back buffer size. Neither binding a target nor resizing the back buffer
    // changes it.
    std::array<int, 4> viewport = {0, 0, 1280, 720};
    uint32_t bound = 0;
    uint32_t nextId = 1;
};

} // namespace

std::unique_ptr<RenderDevice> CreateNullDevice() {
    return std::make_unique<NullDevice>();
}

} // namespace Engine::detail

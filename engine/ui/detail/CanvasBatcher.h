#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Canvas;
class Graphic;
class Object;
class RenderDevice;
class Shader;
class VertexHelper;

namespace detail {

class CanvasTree;

// The draw state of one canvas, kept between frames: what each graphic looked like when the vertex
// buffer was last built. A frame that finds every graphic as before draws the kept buffer again without
// building or allocating anything. When it builds, graphics are grouped by shader and texture as far
// as drawing order allows: a graphic only moves past graphics it does not overlap.
class CanvasBatcher {
public:
    CanvasBatcher() = default;
    ~CanvasBatcher();
    CanvasBatcher(const CanvasBatcher&) = delete;
    CanvasBatcher& operator=(const CanvasBatcher&) = delete;

    // Walks the canvas's (synced) tree and refills the vertex buffer when anything drawn changed.
    void Collect(const Canvas& canvas, const CanvasTree& tree);
    // Issues the draws into the bound target of `width` × `height` pixels. Returns the draw calls made.
    int Draw(RenderDevice& device, int width, int height);

    [[nodiscard]] int batchCount() const { return static_cast<int>(batches.size()); }
    [[nodiscard]] int vertexCount() const { return static_cast<int>(positions.size() / 3); }
    // Times the vertex buffer was rebuilt.
    [[nodiscard]] uint64_t rebuilds() const { return rebuildCount; }

private:
    struct Entry {
        int graphicId = 0;
        uint64_t meshVersion = 0;
        uint64_t materialVersion = 0;
        Matrix4x4 toWorld;
        Color tint;
        Rect clip;
        bool clipped = false;
        Graphic* graphic = nullptr;         // valid during Collect only
        const VertexHelper* mesh = nullptr; // the graphic's mesh, valid during Collect only
    };
    struct Drawable {
        std::size_t entry = 0;
        Shader* shader = nullptr;
        Object* texture = nullptr;
        int key = 0;
        int depth = 0;
        bool cut = false; // partly outside its clip rectangle
        Vector2 min;
        Vector2 max;
    };
    struct Batch {
        Shader* shader = nullptr;
        Ref<Object> texture;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void Record(Graphic& graphic, const Rect& rect, float alpha, const Rect* clip);
    void Rebuild();
    void GatherDrawables();
    void AssignDepths();
    void AppendGraphic(const Drawable& drawable);
    void AppendCut(const Entry& entry, const VertexHelper& mesh);
    void PushVertex(Vector3 world, Vector2 uv, Color color);
    void ReleaseMesh();

    std::vector<Entry> entries;
    std::size_t cursor = 0;
    bool changed = true;
    std::vector<float> alphas; // per tree node, during Collect
    std::vector<Rect> clips;   // per tree node, during Collect
    std::vector<char> hasClip; // per tree node, during Collect

    static constexpr int GridSize = 16;
    std::vector<Drawable> drawables;
    std::vector<std::vector<uint32_t>> grid = std::vector<std::vector<uint32_t>>(GridSize * GridSize);
    std::vector<std::pair<Shader*, Object*>> keys;
    std::vector<float> positions;
    std::vector<float> uvs;
    std::vector<float> colors;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    uint64_t rebuildCount = 0;

    uint32_t gpuMesh = 0;
    uint64_t gpuGeneration = 0;
    bool uploadPending = true;
};

} // namespace detail
} // namespace Engine

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

// One corner of a UI mesh: a position in the graphic's own space (its RectTransform's, pivot at the
// origin, in canvas units), a texture coordinate into the graphic's texture and a colour.
struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

// The mesh a graphic fills in Graphic::OnPopulateMesh: vertices and triangles (three indices each, into
// this helper's vertices). Kept between rebuilds so refilling it reuses its memory.
class VertexHelper {
public:
    void Clear() {
        verts.clear();
        tris.clear();
    }
    [[nodiscard]] int currentVertCount() const { return static_cast<int>(verts.size()); }
    [[nodiscard]] int currentIndexCount() const { return static_cast<int>(tris.size()); }

    void AddVert(const UIVertex& vertex) { verts.push_back(vertex); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv) { verts.push_back({position, color, uv}); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { tris.insert(tris.end(), {a, b, c}); }
    // Four corners in order around the quad (bottom-left, top-left, top-right, bottom-right); two triangles.
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    // The quad of a rectangle with the uv rectangle's corners.
    void AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color);

    // Valid until the helper changes.
    [[nodiscard]] std::span<const UIVertex> vertices() const { return verts; }
    [[nodiscard]] std::span<UIVertex> vertices() { return verts; }
    [[nodiscard]] std::span<const uint32_t> indices() const { return tris; }

private:
    std::vector<UIVertex> verts;
    std::vector<uint32_t> tris;
};

inline void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const auto start = static_cast<uint32_t>(verts.size());
    verts.insert(verts.end(), quad, quad + 4);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

inline void VertexHelper::AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color) {
    const UIVertex quad[4] = {{{min.x, min.y, 0}, color, {uvMin.x, uvMin.y}},
                              {{min.x, max.y, 0}, color, {uvMin.x, uvMax.y}},
                              {{max.x, max.y, 0}, color, {uvMax.x, uvMax.y}},
                              {{max.x, min.y, 0}, color, {uvMax.x, uvMin.y}}};
    AddUIVertexQuad(quad);
}

} // namespace Engine

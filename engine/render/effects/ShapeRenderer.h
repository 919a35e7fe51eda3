#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace Engine {

class Material;
class Mesh;

// Base of the flat vector shapes (Disc, Line, Rectangle): a mesh in the object's local XY plane, seen
// from both sides, drawn in one colour with the "Shapes" shader. Changing the colour touches only the
// shape's own material; changing the geometry rebuilds the mesh at the next draw (or mesh() call).
class ShapeRenderer : public Renderer {
public:
    ~ShapeRenderer() override;

    [[nodiscard]] Color color() const { return shapeColor; }
    void SetColor(Color value);
    // Drawn after everything else and without the depth test, so nothing in front hides the shape.
    [[nodiscard]] bool drawOnTop() const { return onTop; }
    void SetDrawOnTop(bool value);

    // The current geometry (rebuilt first when a setting changed).
    [[nodiscard]] const Mesh& mesh();

    [[nodiscard]] Bounds localBounds() const override;
    void Collect(DrawList& list) override;

protected:
    ShapeRenderer();
    void MarkGeometryChanged() { geometryDirty = true; }
    // The clone's half of CloneInto shared by the shapes: a new T on target with this shape's renderer
    // state, colour and T's settings.
    template <class T>
    T* CloneShape(GameObject& target, const T& self) const {
        auto* copy = target.AddComponent<T>();
        CopyRendererState(*copy);
        copy->SetColor(shapeColor);
        copy->SetDrawOnTop(onTop);
        copy->settings = self.settings;
        copy->MarkGeometryChanged();
        return copy;
    }
    // Fills the triangles of the shape in local space (any winding: both sides are drawn).
    virtual void BuildGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles) const = 0;

private:
    Color shapeColor = Color(1, 1, 1, 1);
    std::unique_ptr<Mesh> geometry;
    std::unique_ptr<Material> drawMaterial;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    bool geometryDirty = true;
    bool onTop = false;
};

} // namespace Engine

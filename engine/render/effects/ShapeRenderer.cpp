/*
 * Owns the mesh and material of a flat shape and submits them as one draw item. Derived shapes
 * only flag a geometry change; mesh() then calls their BuildGeometry and uploads the result, and
 * Collect goes through mesh() so that it draws current geometry.
 */
#include "engine/render/effects/ShapeRenderer.h"

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

namespace Engine {

ShapeRenderer::ShapeRenderer()
    : geometry(std::make_unique<Mesh>("Shape")), drawMaterial(std::make_unique<Material>(Shader::Find("Shapes"))) {
    // Makes the material agree with color() before the first SetColor.
    drawMaterial->SetColor(shapeColor);
}

ShapeRenderer::~ShapeRenderer() = default;

void ShapeRenderer::SetColor(Color value) {
    shapeColor = value;
    drawMaterial->SetColor(value);
}

void ShapeRenderer::SetDrawOnTop(bool value) {
    onTop = value;
    drawMaterial->SetShader(Shader::Find(value ? "Shapes/Overlay" : "Shapes"));
}

const Mesh& ShapeRenderer::mesh() {
    if (geometryDirty) {
        // BuildGeometry may append and number its vertices from 0, as Rectangle does, so both
        // lists must start empty.
        vertices.clear();
        triangles.clear();
        BuildGeometry(vertices, triangles);
        geometry->Clear();
        geometry->SetVertices(vertices);
        geometry->SetTriangles(triangles);
        geometry->RecalculateBounds();
        geometryDirty = false;
    }
    return *geometry;
}

Bounds ShapeRenderer::localBounds() const {
    return geometry->bounds();
}

void ShapeRenderer::Collect(DrawList& list) {
    const Mesh& built = mesh();
    // A shape with nothing to show, such as a rectangle of zero width, adds no draw item.
    if (built.vertexCount() == 0) {
        return;
    }
    DrawItem item;
    item.mesh = &built;
    item.material = drawMaterial.get();
    item.localToWorld = transform().localToWorldMatrix();
    item.worldBounds = TransformBounds(item.localToWorld, built.bounds());
    item.block = HasPropertyBlock() ? &propertyBlock() : nullptr;
    list.Add(item);
}

} // namespace Engine

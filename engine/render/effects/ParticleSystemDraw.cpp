/*
 * Turns the live particles into a single draw item of billboard quads. Collect rebuilds the mesh
 * only when it is marked dirty or does not exist yet, but refreshes the draw material on every
 * call that has particles. The four vertices of a quad share the particle's centre as their
 * position, and the offset to each corner travels separately, so the mesh does not depend on the
 * camera.
 */
#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/effects/EffectShaders.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

Bounds ParticleSystem::localBounds() const {
    if (particles.empty()) {
        return {};
    }
    const bool world = settings.main.simulationSpace == ParticleSystemSimulationSpace::World;
    auto local = [&](Vector3 p) { return world ? transform().InverseTransformPoint(p) : p; };
    // Starting at the first particle, not at a default box, keeps the origin out of the bounds
    // when the particles are far from it.
    Bounds box(local(particles.front().position), Vector3::zero);
    float largest = 0.0f;
    for (const Particle& p : particles) {
        box.Encapsulate(local(p.position));
        largest = std::max(largest, p.size);
    }
    box.Expand(largest);
    return box;
}

Material* ParticleSystem::DrawMaterial() {
    if (!drawMaterial) {
        drawMaterial = std::make_unique<Material>(Shader::Find(detail::BillboardShaderName));
    }
    // Copied for each draw, so a change to the shared material shows even when the mesh is not
    // rebuilt.
    detail::CopyColorAndTexture(sharedMaterial(), *drawMaterial);
    return drawMaterial.get();
}

void ParticleSystem::RebuildMesh() {
    if (!mesh) {
        mesh = std::make_unique<Mesh>("Particles");
    }
    const size_t n = particles.size();
    // The arrays are members, so their capacity is reused from one rebuild to the next.
    centres.resize(n * 4);
    corners.resize(n * 4);
    uvs.resize(n * 4);
    colors.resize(n * 4);
    indices.resize(n * 6);
    static constexpr float CornerX[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    static constexpr float CornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    largestSize = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles[i];
        largestSize = std::max(largestSize, p.size);
        for (size_t c = 0; c < 4; ++c) {
            centres[i * 4 + c] = p.position;
            corners[i * 4 + c] = Vector3(CornerX[c] * p.size, CornerY[c] * p.size, 0.0f);
            uvs[i * 4 + c] = Vector2(CornerX[c] + 0.5f, CornerY[c] + 0.5f);
            colors[i * 4 + c] = p.color;
        }
        const int base = static_cast<int>(i * 4);
        // Corners run bottom-left, bottom-right, top-left, top-right. Particle 1 has base 4 and
        // gets the triangles 4, 6, 5 and 5, 6, 7.
        const int quad[6] = {base, base + 2, base + 1, base + 1, base + 2, base + 3};
        std::copy_n(quad, 6, &indices[i * 6]);
    }
    mesh->Clear();
    mesh->SetVertices(centres);
    // The normal channel carries the corner offsets, already scaled by the particle's size; these
    // are not surface normals.
    mesh->SetNormals(corners);
    mesh->SetUVs(uvs);
    mesh->SetColors(colors);
    mesh->SetTriangles(indices);
    meshDirty = false;
}

Component* ParticleSystem::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<ParticleSystem>();
    CopyRendererState(*copy);
    copy->settings = settings;
    return copy;
}

void ParticleSystem::Collect(DrawList& list) {
    if (particles.empty()) {
        return;
    }
    if (meshDirty || !mesh) {
        RebuildMesh();
    }
    DrawItem item;
    item.mesh = mesh.get();
    item.material = DrawMaterial();
    // World-space particles already hold world positions, so the object's matrix would transform
    // them a second time.
    item.localToWorld = settings.main.simulationSpace == ParticleSystemSimulationSpace::World
                            ? Matrix4x4::identity
                            : transform().localToWorldMatrix();
    // The quads grow around their centres in world units, whatever the object's scale.
    item.worldBounds = TransformBounds(item.localToWorld, mesh->bounds()); // the vertices are the centres
    item.worldBounds.Expand(largestSize);
    item.block = HasPropertyBlock() ? &propertyBlock() : nullptr;
    list.Add(item);
}

} // namespace Engine

/*
 * Samples the object's world position once a frame into a queue of timed points and turns that
 * queue into a ribbon mesh on demand. Step advances a private clock, expires old points and then
 * samples. Collect calls BuildMesh, which rewrites one reused mesh from the points plus the live
 * position, and queues it with a material this renderer owns. Both vertices of a pair sit on the
 * centre line; the half width travels in the normals for widening at draw time.
 */
#include "engine/render/effects/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/effects/EffectShaders.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

TrailRenderer::TrailRenderer() {
    Ref<TrailRenderer> self(this);
    // After the other late hooks (late tweens), so the point is where the object ends the frame.
    constexpr int AfterOtherLateHooks = 1000;
    frameHook = FrameLoop::AddHook(
        FramePhase::PostLateUpdate,
        [self] {
            // The hook captures a Ref instead of a raw pointer and tests it, so a call that finds
            // the component gone does nothing.
            if (TrailRenderer* trail = self.get()) {
                trail->OnFrame();
            }
        },
        AfterOtherLateHooks);
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::OnFrame() {
    Step(Time::deltaTime());
}

void TrailRenderer::Clear() {
    points.clear();
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        throw IndexOutOfRangeException("TrailRenderer.GetPosition: index " + std::to_string(index) + " outside [0, " +
                                       std::to_string(positionCount()) + ")");
    }
    return points[static_cast<size_t>(index)].position;
}

void TrailRenderer::Step(float dt) {
    // A negative or NaN dt counts as zero, so the clock never runs back and births stay in
    // ascending order.
    clock += dt > 0.0f ? dt : 0.0f;
    // The front is the oldest point, so expiry can stop at the first survivor. With time 5 and
    // clock 12, a point born at 6.5 is dropped, while one born at 7 is exactly 5 old and stays.
    while (!points.empty() && clock - points.front().birth > settings.time) {
        points.pop_front();
    }
    if (!settings.emitting || !gameObject().activeInHierarchy()) {
        return;
    }
    const Vector3 here = transform().position();
    if (points.empty() || Vector3::Distance(points.back().position, here) >= settings.minVertexDistance) {
        points.push_back({here, clock});
    }
}

// With startWidth 1, endWidth 0 and multiplier 2, along 0.25 gives (1 - 0.25) * 2 = 1.5.
float TrailRenderer::WidthAt(float along) const {
    return (settings.startWidth + (settings.endWidth - settings.startWidth) * along) * settings.widthMultiplier;
}

const Mesh* TrailRenderer::BuildMesh() {
    if (!mesh) {
        mesh = std::make_unique<Mesh>("Trail");
    }
    line.clear();
    for (const Point& p : points) {
        line.push_back(p.position);
    }
    if (settings.emitting && !line.empty() && gameObject().activeInHierarchy()) {
        const Vector3 here = transform().position();
        // Skips the live position when it equals the newest point, which would add a segment of
        // zero length.
        if (here != line.back()) {
            line.push_back(here);
        }
    }
    mesh->Clear();
    const size_t n = line.size();
    // One position makes no segment. The mesh stays cleared, which Collect recognises by its zero
    // vertex count, and the division by n - 1 below is avoided.
    if (n < 2) {
        return mesh.get();
    }
    positions.resize(n * 2);
    sides.resize(n * 2);
    uvs.resize(n * 2);
    colors.resize(n * 2);
    indices.clear();
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between both neighbours, which smooths corners; the two
        // ends use their single segment.
        const Vector3 direction = (line[std::min(i + 1, n - 1)] - line[i > 0 ? i - 1 : 0]).normalized();
        const float along = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1); // 0 newest, 1 oldest
        const Vector3 half = direction * (WidthAt(along) * 0.5f);
        const Color color = Color::LerpUnclamped(settings.startColor, settings.endColor, along);
        for (size_t s = 0; s < 2; ++s) {
            positions[i * 2 + s] = line[i];
            sides[i * 2 + s] = s == 0 ? half : -half;
            uvs[i * 2 + s] = Vector2(1.0f - along, static_cast<float>(s));
            colors[i * 2 + s] = color;
        }
        if (i + 1 < n) {
            const int a = static_cast<int>(i * 2);
            // Two triangles join this pair to the next: the first segment uses 0, 1, 2 and 2, 1,
            // 3.
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    mesh->SetVertices(positions);
    mesh->SetNormals(sides);
    mesh->SetUVs(uvs);
    mesh->SetColors(colors);
    mesh->SetTriangles(indices);
    return mesh.get();
}

Bounds TrailRenderer::localBounds() const {
    if (points.empty()) {
        return {};
    }
    Bounds box(transform().InverseTransformPoint(points.front().position), Vector3::zero);
    for (const Point& p : points) {
        box.Encapsulate(transform().InverseTransformPoint(p.position));
    }
    box.Expand(std::max(settings.startWidth, settings.endWidth) * settings.widthMultiplier);
    return box;
}

Component* TrailRenderer::CloneInto(GameObject& target, CloneMap&) const {
    // AddComponent constructs a full component, so the copy has its own hook, clock and empty
    // queue.
    auto* copy = target.AddComponent<TrailRenderer>();
    CopyRendererState(*copy);
    copy->settings = settings;
    return copy;
}

void TrailRenderer::Collect(DrawList& list) {
    const Mesh* built = BuildMesh();
    if (built->vertexCount() == 0) {
        return;
    }
    if (!drawMaterial) {
        drawMaterial = std::make_unique<Material>(Shader::Find(detail::TrailShaderName));
    }
    // Copied on each call, so changes to the shared material reach the trail's own material.
    detail::CopyColorAndTexture(sharedMaterial(), *drawMaterial);
    DrawItem item;
    item.mesh = built;
    item.material = drawMaterial.get();
    item.worldBounds = built->bounds(); // the points are in world space
    item.worldBounds.Expand(std::max(std::fabs(settings.startWidth), std::fabs(settings.endWidth)) *
                            std::fabs(settings.widthMultiplier));
    item.block = HasPropertyBlock() ? &propertyBlock() : nullptr;
    list.Add(item);
}

} // namespace Engine

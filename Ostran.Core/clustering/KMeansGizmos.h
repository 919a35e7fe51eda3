#pragma once

#include <span>

#include "Ostran.Core/clustering/KMeansClustering.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"

namespace Ostran::Core {

struct KMeansDemoSettings;

// The debug drawing of a clustering demo, made of the engine's vector shapes under one child object of
// the demo (named GizmoRootName): a solid box (six filled rectangles) per item of a box demo, a small
// disc per point of a point demo, each in its cluster's colour. It is rebuilt only when the demo's
// result changed (a new revision) or its colour setting did; Clear removes it at the end of the frame.
class KMeansGizmos {
public:
    static constexpr const char* GizmoRootName = "Gizmos";
    static constexpr float PointRadius = 0.15f;

    void DrawBoxes(Engine::Transform& demo, std::span<const Engine::Bounds> boxes, const KMeansResult& result,
                   const KMeansDemoSettings& settings, int revision);
    void DrawPoints(Engine::Transform& demo, std::span<const Engine::Vector3> points, const KMeansResult& result,
                    const KMeansDemoSettings& settings, int revision);
    void Clear();

private:
    // Starts a new drawing when the old one is out of date; null when the current one still holds.
    Engine::Transform* Begin(Engine::Transform& demo, const KMeansDemoSettings& settings, int revision);

    Engine::Ref<Engine::GameObject> root;
    int drawnRevision = -1;
    bool drawnColourByCluster = false;
};

} // namespace Ostran::Core

#pragma once

#include <array>
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Material;

// What a camera clears before drawing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// One camera's view of the frame, in the form the draw list consumes.
struct RenderView {
    Matrix4x4 view;       // world to eye (OpenGL eye space: looking down -z)
    Matrix4x4 projection; // eye to clip
    Vector3 position;
    int viewportX = 0; // pixels in the target, origin bottom-left
    int viewportY = 0;
    int viewportWidth = 1;
    int viewportHeight = 1;
    uint32_t target = 0; // device render target, 0 = back buffer
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background = Color(0.19f, 0.30f, 0.47f, 0.0f);
    Material* skybox = nullptr; // drawn when clearFlags is Skybox
    float time = 0.0f;          // seconds, for animated shaders
};

struct DirectionalLightData {
    Vector3 direction; // the way the light travels (the light's forward)
    Color color;       // colour × intensity
};

struct PointLightData {
    Vector3 position;
    float range = 10.0f;
    Color color; // colour × intensity
};

// Scene-wide lighting for one frame. Lights beyond the capacities are dropped (the first ones win).
struct LightingState {
    static constexpr int MaxDirectional = 4;
    static constexpr int MaxPoint = 32;

    Color ambient = Color(0.2f, 0.2f, 0.2f, 1.0f);
    std::array<DirectionalLightData, MaxDirectional> directional{};
    int directionalCount = 0;
    std::array<PointLightData, MaxPoint> point{};
    int pointCount = 0;
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    float fogStart = 0.0f;
    float fogEnd = 300.0f;

    void AddDirectional(const DirectionalLightData& light) {
        if (directionalCount < MaxDirectional) {
            directional[static_cast<size_t>(directionalCount++)] = light;
        }
    }
    void AddPoint(const PointLightData& light) {
        if (pointCount < MaxPoint) {
            point[static_cast<size_t>(pointCount++)] = light;
        }
    }
};

} // namespace Engine

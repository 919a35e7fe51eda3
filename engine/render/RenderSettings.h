#pragma once

#include "engine/math/Color.h"

namespace Engine {

class Material;

// Scene-wide look: the sky, ambient light and distance fog (linear between start and end).
class RenderSettings {
public:
    // Drawn by cameras that clear with CameraClearFlags::Skybox; null clears with their background.
    [[nodiscard]] static Material* skybox();
    static void SetSkybox(Material* material);
    [[nodiscard]] static Color ambientLight();
    static void SetAmbientLight(Color color);
    [[nodiscard]] static bool fog();
    static void SetFog(bool on);
    [[nodiscard]] static Color fogColor();
    static void SetFogColor(Color color);
    [[nodiscard]] static float fogStartDistance();
    static void SetFogStartDistance(float distance);
    [[nodiscard]] static float fogEndDistance();
    static void SetFogEndDistance(float distance);
    // Back to the defaults (no sky, grey ambient, no fog).
    static void Reset();
};

} // namespace Engine

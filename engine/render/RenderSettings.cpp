/*
 * Holds the scene-wide look in one static Settings object that the getters read and the setters
 * overwrite. Values are stored as given, without range checks, and RenderSystem reads them afresh
 * when it collects lighting or draws a camera, so a change needs no notification.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace Engine {

namespace {

struct Settings {
    Ref<Material> skybox;
    Color ambient{0.212f, 0.227f, 0.259f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
};

Settings& State() {
    static Settings settings;
    return settings;
}

} // namespace

Material* RenderSettings::skybox() {
    return State().skybox.get();
}
void RenderSettings::SetSkybox(Material* material) {
    State().skybox = Ref<Material>(material);
}
Color RenderSettings::ambientLight() {
    return State().ambient;
}
void RenderSettings::SetAmbientLight(Color color) {
    State().ambient = color;
}
bool RenderSettings::fog() {
    return State().fog;
}
void RenderSettings::SetFog(bool on) {
    State().fog = on;
}
Color RenderSettings::fogColor() {
    return State().fogColor;
}
void RenderSettings::SetFogColor(Color color) {
    State().fogColor = color;
}
float RenderSettings::fogStartDistance() {
    return State().fogStart;
}
void RenderSettings::SetFogStartDistance(float distance) {
    State().fogStart = distance;
}
float RenderSettings::fogEndDistance() {
    return State().fogEnd;
}
void RenderSettings::SetFogEndDistance(float distance) {
    State().fogEnd = distance;
}
void RenderSettings::Reset() {
    // Assigning a fresh Settings brings back the member initialisers above and drops the skybox
    // reference, so a field added there resets without a change here.
    State() = Settings{};
}

} // namespace Engine

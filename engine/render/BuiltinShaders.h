#pragma once

namespace Engine::detail {

// Adds the engine's shaders to the shader library once: "Unlit/Color", "Unlit/Texture",
// "Unlit/Transparent", "Lit", "Lit/Transparent", "Dissolve", "Reveal", "Flash", "Skybox/Procedural",
// "Particles", "Shapes", "UI/Default".
void EnsureBuiltinShaders();

} // namespace Engine::detail

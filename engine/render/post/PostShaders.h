#pragma once

namespace Engine::detail {

// Adds the full-screen shaders of the post-processing passes ("Hidden/..."); called with the others.
void AddPostShaders();

} // namespace Engine::detail

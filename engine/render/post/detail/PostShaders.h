#pragma once

#include <string>

namespace Engine::detail {

// GLSL 330 core sources of the post-processing passes. Every pass draws one screen-covering triangle
// with PostVertexSource, which hands the fragment stage `vUv` (0..1 over the target).
enum class PostPass { Fog, DepthOfField, BloomPrefilter, BloomDown, BloomDownHq, BloomUp, Final, LinearDepth, Count };

[[nodiscard]] const char* PostVertexSource();
[[nodiscard]] std::string PostFragmentSource(PostPass pass);
[[nodiscard]] const char* PostPassName(PostPass pass);

} // namespace Engine::detail

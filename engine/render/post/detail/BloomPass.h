#pragma once

#include "engine/render/post/detail/PostTargets.h"

namespace Engine {
class Bloom;
}

namespace Engine::detail {

class PostContext;

// The glow of `source` at half its size: bright parts cut out by the threshold, blurred down a chain
// of halved copies and combined back up with the scatter. Not yet scaled by intensity.
[[nodiscard]] PooledTarget RenderBloom(PostContext& context, const Bloom& settings, RenderTexture& source);

} // namespace Engine::detail

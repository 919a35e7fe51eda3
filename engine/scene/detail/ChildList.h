#pragma once

#include "engine/scene/detail/InlinePointerList.h"

namespace Engine {
class Transform;
}

namespace Engine::detail {

// The ordered children of a transform, or the roots of a scene. Most transforms have no children or a
// few.
using ChildList = InlinePointerList<Transform, 3>;

} // namespace Engine::detail

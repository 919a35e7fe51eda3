#pragma once

#include "engine/scene/detail/InlinePointerList.h"

namespace Engine {
class Transform;
}

namespace Engine::detail {

// The ordered children of a transform, or the roots of a scene. Most transforms have no children or a
// few; room for four keeps every cell variant's root (its four markers) off the heap.
using ChildList = InlinePointerList<Transform, 4>;

} // namespace Engine::detail

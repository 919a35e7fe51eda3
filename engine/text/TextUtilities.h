#pragma once

#include "engine/math/Vector2.h"
#include "engine/text/TextInfo.h"

namespace Engine {

// Hit tests on a laid-out text, in the text's rectangle space.
class TextUtilities {
public:
    // The index into textInfo.linkInfo of the link under the point, or -1. A link is hit anywhere in
    // the cells of its characters (from each character's origin across its advance, over the height of
    // its line), so the gaps between letters and the spaces inside a link count; cut-off characters do
    // not.
    [[nodiscard]] static int FindIntersectingLink(const TextInfo& textInfo, Vector2 point);
    // The index of the character whose cell holds the point, or -1.
    [[nodiscard]] static int FindIntersectingCharacter(const TextInfo& textInfo, Vector2 point);
};

} // namespace Engine

#pragma once

#include <vector>

#include "engine/math/Rect.h"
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
    // The rectangles a link covers, one per line it spans (from the first to the last of its shown cells
    // on that line), replacing `boxes`' content; none for an index out of range.
    static void GetLinkBoxes(const TextInfo& textInfo, int linkIndex, std::vector<Rect>& boxes);
    // The index of the character whose cell holds the point, or -1.
    [[nodiscard]] static int FindIntersectingCharacter(const TextInfo& textInfo, Vector2 point);
};

} // namespace Engine

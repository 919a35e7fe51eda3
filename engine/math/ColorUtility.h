#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace Engine {

// HTML colour text, as content files and the UI write colours.
class ColorUtility {
public:
    // Accepts "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" (hex digits in either case; alpha defaults to
    // opaque) and the names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white,
    // silver, grey, black, orange, brown, maroon, green, olive, navy, teal, aqua and magenta (any case).
    // Returns false and leaves `color` unchanged for anything else.
    static bool TryParseHtmlString(std::string_view text, Color& color);

    // "RRGGBB" / "RRGGBBAA": uppercase hex of the colour's bytes (as Color32 rounds them), no '#'.
    [[nodiscard]] static std::string ToHtmlStringRGB(Color color);
    [[nodiscard]] static std::string ToHtmlStringRGBA(Color color);
};

} // namespace Engine

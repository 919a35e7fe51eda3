#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The system clipboard. Without a video system (headless runs) the text is kept inside the process, so
// copy and paste still pair up.
class Clipboard {
public:
    static void SetText(std::string_view text);
    [[nodiscard]] static std::string GetText();
};

} // namespace Engine

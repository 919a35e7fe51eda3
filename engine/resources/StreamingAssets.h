#pragma once

#include <string>
#include <vector>

namespace Engine {

// The streaming assets folder: files shipped as they are (assets/StreamingAssets by default, beside the
// executable or in the current folder).
class StreamingAssets {
public:
    [[nodiscard]] static std::string root();
    static void SetRoot(std::string folder);
    // Every file under the folder, as paths relative to it ("music/theme.ogg"), recursive, sorted.
    // Empty when the folder does not exist.
    [[nodiscard]] static std::vector<std::string> List();
};

} // namespace Engine

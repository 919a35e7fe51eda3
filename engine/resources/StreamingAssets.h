#pragma once

#include <string>
#include <vector>

namespace Engine {

// The streaming assets folder: files shipped as they are (Application::streamingAssetsPath() unless set).
class StreamingAssets {
public:
    [[nodiscard]] static std::string root();
    static void SetRoot(std::string folder);
    // Every file under the folder, as paths relative to it ("music/theme.ogg"), recursive, sorted.
    // Empty when the folder does not exist.
    [[nodiscard]] static std::vector<std::string> List();
};

} // namespace Engine

#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/resources/Resources.h"

namespace Ostrane::Kavi7::Fakes {

// A resources folder of its own for one test, written file by file; the previous folder comes back
// when it goes. The folder carries the process id, since CTest runs the tests of one fixture in
// parallel processes.
class ContentFixture {
public:
    explicit ContentFixture(std::string_view name)
        : root(std::filesystem::temp_directory_path() /
               ("kavi7-content-" + std::string(name) + "-" + std::to_string(::getpid()))),
          previous(Engine::Resources::root()) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Engine::Resources::SetRoot(root.string());
    }
    ~ContentFixture() {
        Engine::Resources::SetRoot(previous);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ContentFixture(const ContentFixture&) = delete;
    ContentFixture& operator=(const ContentFixture&) = delete;

    // path relative to the resources folder, with its extension ("City/Manifest.xml").
    void Write(std::string_view path, std::string_view text) const {
        const std::filesystem::path file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    [[nodiscard]] std::string Path(std::string_view relative) const { return (root / relative).string(); }

private:
    std::filesystem::path root;
    std::string previous;
};

} // namespace Ostrane::Kavi7::Fakes

#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::Tests {

// A fresh folder under the system temp folder, removed with everything in it at the end of the test.
// Tests run in parallel processes, so each one writes only inside its own.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavi7-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(root, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return root; }
    [[nodiscard]] std::string operator/(std::string_view name) const { return root + "/" + std::string(name); }

private:
    std::string root;
};

} // namespace Engine::Tests

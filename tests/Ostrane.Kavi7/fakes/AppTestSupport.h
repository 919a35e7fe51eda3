#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/PlatformLinks.h"
#include "engine/io/PlayerPrefs.h"

namespace Ostrane::Kavi7::App::Testing {

// A fresh folder per test under the temporary directory, with the player preferences kept in it.
class TempFolderTest : public ::testing::Test {
protected:
    // Suite, test name and process id make up the folder name, so test processes running side by
    // side do not share one. A leftover folder of the same name is emptied first.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() / (std::string("kavi7-app-") + info->test_suite_name() + "-" +
                                                           info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Engine::PlayerPrefs::SetFilePath((folder / "prefs.dat").string());
    }
    // The preferences go back to their default file before the folder holding the temporary one is
    // deleted.
    void TearDown() override {
        Engine::PlayerPrefs::SetFilePath(Engine::PlayerPrefs::DefaultFilePath());
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

// Records what would go to the desktop.
class FakePlatformLinks final : public IPlatformLinks {
public:
    bool OpenUrl(std::string_view address) override {
        urls.emplace_back(address);
        return true;
    }
    bool OpenFolder(std::string_view path) override {
        folders.emplace_back(path);
        return true;
    }
    // Returns a finished task, so awaiting code goes straight on. Without a file set by the test
    // the result is empty, as when nothing is picked.
    Engine::Task<std::optional<std::string>> OpenImageFile() override {
        return Engine::Task<std::optional<std::string>>::FromResult(chosenFile);
    }

    std::vector<std::string> urls;
    std::vector<std::string> folders;
    std::optional<std::string> chosenFile;
};

} // namespace Ostrane::Kavi7::App::Testing

/*
 * Captures the drawn frame to a PNG and decodes it again with libpng's simplified API to check
 * size and row order, then tries a path that cannot be opened. A capture request is only queued;
 * ProcessPending does the writing and returns how many files it wrote, so the frame must be drawn
 * before that call. Each test works in its own temporary directory, made in SetUp and deleted in
 * TearDown.
 */
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>

#include "engine/core/Debug.h"
#include "engine/render/Graphics.h"
#include "engine/render/ScreenCapture.h"
#include "tests/engine/render/GlFixture.h"

namespace Engine {
namespace {

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows top-down
};

DecodedPng ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng out;
    // Both failure paths return zero width and height, so the size assertions stop the test before
    // it indexes an empty buffer.
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) {
        return {};
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

class ScreenCaptureGl : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // Process id and test name keep parallel runs out of each other's files.
        directory =
            std::filesystem::temp_directory_path() / ("kavi7-capture-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
        GlFixture::TearDown();
    }
    std::filesystem::path directory;
};

TEST_F(ScreenCaptureGl, WritesTheFinishedFrameAsPngTopRowFirst) {
    window->SetSize(40, 24);
    window->PollEvents();
    device->SetViewport(0, 0, 40, 24);
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(true, true, blue);
    // Viewport rows count from the bottom. This clear must stay inside the viewport, or the blue
    // upper half would be lost.
    device->SetViewport(0, 0, 40, 12); // bottom half red
    const float red[4] = {1, 0, 0, 1};
    device->Clear(true, true, red);

    const std::string path = (directory / "shot.png").string();
    ScreenCapture::CaptureScreenshot(path);
    EXPECT_TRUE(ScreenCapture::hasPending());
    EXPECT_EQ(ScreenCapture::ProcessPending(), 1);
    EXPECT_FALSE(ScreenCapture::hasPending());

    const DecodedPng png = ReadPng(path);
    ASSERT_EQ(png.width, 40);
    ASSERT_EQ(png.height, 24);
    EXPECT_EQ(png.rgba[2], 255) << "the top row is the blue half";
    // Row 23 starts at byte 23 * 40 * 4 = 3680, whose first channel is red.
    EXPECT_EQ(png.rgba[(23 * 40) * 4 + 0], 255) << "the bottom row is the red half";
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ScreenCaptureGl, AnUnwritablePathIsLoggedAndNothingIsWritten) {
    LogCapture log;
    // The parent folder is never created, so the file cannot be opened.
    ScreenCapture::CaptureScreenshot((directory / "missing" / "shot.png").string());
    EXPECT_EQ(ScreenCapture::ProcessPending(), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "missing"));
    EXPECT_TRUE(std::filesystem::is_empty(directory));
}

} // namespace
} // namespace Engine

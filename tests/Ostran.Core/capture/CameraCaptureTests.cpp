/*
 * Renders a plain grey camera and checks the captured image's size, colour and side effects, then
 * does the same for screen capture, texture scaling and saving to a file. The camera tests share a
 * fixture that builds a new camera for each test on top of the graphics fixture. Encoded images
 * are checked by reading them back, through the header reader for the size and through a texture
 * for the pixels. Screen capture also needs the frame loop, because its callback runs only when
 * frames are ticked.
 */
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Ostran.Core/capture/CameraCapture.h"
#include "Ostran.Core/extensions/Util.h"
#include "Ostran.Core/imaging/ImageHeaderReader.h"
#include "Ostran.Core/storage/FileStore.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/runtime/CoroutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "tests/engine/render/GlFixture.h"

namespace Ostran::Core {
namespace {

using Engine::Camera;
using Engine::Color;
using Engine::RenderTexture;
using Engine::Texture2D;

class CameraCaptureTest : public Engine::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        Engine::Lifecycle::ResetAll();
        camera = Engine::GameObject::Create("Camera")->AddComponent<Camera>();
        camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
    // Undoes SetUp in reverse: scene objects and pooled render textures go first, while the
    // graphics fixture they were created under is still up.
    void TearDown() override {
        Engine::Lifecycle::ResetAll();
        RenderTexture::ClearTemporaryPool();
        GlFixture::TearDown();
    }

    Camera* camera = nullptr;
};

TEST_F(CameraCaptureTest, JpegHoldsGammaColoursAndIsSizedByTheHeaderReader) {
    const auto jpeg = CameraCapture::CaptureJpg(camera, 40, 24);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(ImageHeaderReader::GetDimensions(*jpeg), (ImageSize{40, 24}));
    Texture2D decoded(2, 2);
    ASSERT_TRUE(decoded.LoadImage(*jpeg));
    // Row 12 of 24 and column 20 of 40, index 500, is the middle of the picture. The tolerance of
    // 4 below leaves room for JPEG's lossy coding.
    const Engine::Color32 centre = decoded.GetPixels32()[static_cast<size_t>(12 * 40 + 20)];
    // Linear 0.5 is about 0.735 in gamma space: 188 of 255. Gamma applied twice would give about 225.
    EXPECT_NEAR(centre.r, 188, 4);
    EXPECT_NEAR(centre.g, 188, 4);
}

TEST_F(CameraCaptureTest, RestoresRenderStateAfterSuccessAndFailure) {
    RenderTexture own(16, 16, 24);
    RenderTexture activeBefore(8, 8, 0);
    camera->SetTargetTexture(&own);
    RenderTexture::SetActive(&activeBefore);
    // Both passes use the same camera and textures, so the failing pass also shows that the
    // successful one left nothing changed. The log capture is created inside the loop to count
    // each pass's errors separately.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        Engine::LogCapture capture;
        const auto bytes = CameraCapture::CaptureWith(camera, 32, 32, true, [fail](const Texture2D& texture) {
            if (fail) {
                throw std::runtime_error("encoder broke");
            }
            return texture.EncodeToPNG();
        });
        EXPECT_EQ(bytes.has_value(), !fail);
        EXPECT_EQ(capture.Count(Engine::LogType::Error), fail ? 1u : 0u);
        EXPECT_EQ(RenderTexture::active(), &activeBefore);
        EXPECT_EQ(camera->targetTexture(), &own);
        EXPECT_TRUE(camera->enabled());
    }
    // A disabled camera must come out of a capture still disabled, which a restore that simply
    // enabled it would break.
    camera->SetEnabled(false);
    (void)CameraCapture::CapturePng(camera, 8, 8);
    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(camera->targetTexture(), &own);
    // activeBefore is a local, so it must stop being the active texture before it is destroyed.
    RenderTexture::SetActive(nullptr);
    // A missing camera throws, unlike a failing encoder, which is logged and gives an empty
    // result.
    EXPECT_THROW((void)CameraCapture::CaptureJpg(nullptr, 8, 8), Engine::NullReferenceException);
}

TEST_F(CameraCaptureTest, ScreenRoutineHandsOverTheScreenAtTheEndOfTheFrame) {
    auto* host = Engine::GameObject::Create("host")->AddComponent<Engine::Behaviour>();
    std::shared_ptr<Texture2D> captured;
    int calls = 0;
    // The callback holds references to captured and calls, so both must outlive the routine.
    host->StartCoroutine(CameraCapture::CaptureScreenRoutine(true, [&](std::shared_ptr<Texture2D> texture) {
        captured = std::move(texture);
        ++calls;
    }));
    EXPECT_EQ(calls, 0) << "the copy waits for the end of the frame";
    Engine::FrameLoop::Tick(0.1f);
    // The second tick would expose a routine that hands over the texture more than once.
    Engine::FrameLoop::Tick(0.1f);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(captured->width(), Engine::Screen::width());
    EXPECT_EQ(captured->height(), Engine::Screen::height());

    Engine::LogCapture log;
    // With an empty callback the routine fails inside the frame; the failure is expected in the
    // log and not as an exception out of Tick.
    host->StartCoroutine(CameraCapture::CaptureScreenRoutine(false, {}));
    Engine::FrameLoop::Tick(0.1f);
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 1u);
    Engine::FrameLoop::Reset();
}

TEST(Util, ScaleTextureRoundsHalfToEven) {
    struct Case {
        int width;
        int expected;
    };
    // Half of 1921 is 960.5 and goes down to 960, half of 1923 is 961.5 and goes up to 962.
    // Rounding halves up would give 961 for the first, truncation 961 for the second.
    for (const Case c : {Case{1921, 960}, {1923, 962}, {100, 50}}) {
        SCOPED_TRACE(c.width);
        Texture2D texture(c.width, 4, Engine::TextureFormat::RGBA32, false);
        Util::ScaleTexture(texture, 0.5f, Engine::FilterMode::Trilinear, false);
        EXPECT_EQ(texture.width(), c.expected);
        EXPECT_EQ(texture.height(), 2);
        EXPECT_EQ(texture.filterMode(), Engine::FilterMode::Trilinear);
    }
}

TEST(Util, ScaleTextureAveragesWhenShrinking) {
    // A float format keeps 0.5 exact; with 8 bits the nearest value, 128 of 255, is about 0.502
    // and would miss the tolerance.
    Texture2D texture(4, 2, Engine::TextureFormat::RGBAFloat, false);
    // Each 2 by 2 block holds two black and two white pixels, so averaging gives 0.5 where picking
    // a single pixel would give 0 or 1.
    const Color pixels[] = {Color::black, Color::white, Color::black, Color::white,
                            Color::black, Color::white, Color::black, Color::white};
    texture.SetPixels(pixels);
    Util::ScaleTexture(texture, 0.5f, Engine::FilterMode::Bilinear, false);
    ASSERT_EQ(texture.width(), 2);
    EXPECT_NEAR(texture.GetPixel(0, 0).r, 0.5f, 1e-4f);
    EXPECT_NEAR(texture.GetPixel(1, 0).r, 0.5f, 1e-4f);
    // Half of a height of 1 is 0.5, which rounds to the even 0, and a texture cannot have that
    // height.
    Texture2D tiny(4, 1);
    EXPECT_THROW(Util::ScaleTexture(tiny, 0.5f, Engine::FilterMode::Bilinear, false),
                 Engine::ArgumentOutOfRangeException);
}

TEST(CameraCapture, ScreenSizeRule) {
    EXPECT_TRUE(CameraCapture::IsTooLarge(3840, 2160));
    // This size is narrower than the accepted 1920 by 1080, so width alone cannot decide.
    EXPECT_TRUE(CameraCapture::IsTooLarge(1080, 2000));
    EXPECT_FALSE(CameraCapture::IsTooLarge(1920, 1080));
}

TEST_F(CameraCaptureTest, FileStoreWritesTheCameraImage) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("kavi7-thumbs-" + std::to_string(::getpid()));
    const FileStore store(folder.string());
    const std::string path = store.SaveCameraImage("", "thumb.jpg", camera, 64, 36);
    EXPECT_EQ(path, store.GetPath("", "thumb.jpg"));
    EXPECT_EQ(ImageHeaderReader::GetDimensions(std::filesystem::path(path)), (ImageSize{64, 36}));
    EXPECT_THROW((void)store.SaveCameraImage("", "none.jpg", nullptr, 8, 8), Engine::NullReferenceException);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Ostran::Core

/*
 * Runs the screenshot service on the null render backend and checks the files it writes, the
 * signal it fires and the way it locks and unlocks its camera host. A capture is a task: the tests
 * start one, pump the main thread until it completes, then compare the returned path with what the
 * signal handler, the recording application and the host saw. The failure cases expect an empty
 * result, a logged error and no signal.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "Ostran.Core/imaging/ImageHeaderReader.h"
#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/ApplicationService.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/ScreenshotService.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LogCapture;
using Engine::LogType;

class Host final : public ICaptureCameraHost {
public:
    Engine::Camera* CaptureCamera() override { return camera; }
    void SetLocked(bool value) override { locks.push_back(value); }
    // Null stands for a scene without a capture camera; a test may swap it between captures.
    Engine::Camera* camera = nullptr;
    // Every SetLocked value in call order, so one complete capture leaves true, then false.
    std::vector<bool> locks;
};

// Remembers what the store was told.
class RecordingApplication final : public ApplicationService {
public:
    using ApplicationService::ApplicationService;
    void OnScreenshotTaken(const std::string& path, int width, int height, bool tag) override {
        told.push_back({path, {width, height}, tag});
    }
    struct Told {
        std::string path;
        PixelSize size;
        bool tag;
    };
    std::vector<Told> told;
};

class ScreenshotServiceTest : public Testing::TempFolderTest {
protected:
    void SetUp() override {
        // The base goes first because the screenshot folder below is built from its temporary
        // folder.
        TempFolderTest::SetUp();
        Engine::Lifecycle::ResetAll();
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        bus.DeclareSignal<ScreenshotTakenSignal>();
        host.camera = Engine::GameObject::Create("Capture")->AddComponent<Engine::Camera>();
        screenshots =
            std::make_unique<ScreenshotService>(settings, application, bus, host, (folder / "Screenshots").string());
    }
    void TearDown() override {
        // The service goes first, as it was built on the bus, settings and host. Pooled render
        // textures are cleared while the device still exists.
        screenshots.reset();
        Engine::Lifecycle::ResetAll();
        Engine::RenderTexture::ClearTemporaryPool();
        device.reset();
        TempFolderTest::TearDown();
    }
    static std::optional<std::string> Wait(Engine::Task<std::optional<std::string>> task) {
        // Gives the task at least five seconds. Draining on each pass lets work queued for this
        // thread run, which a plain blocking wait would hold up.
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            Engine::MainThread::Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A timeout returns the same nullopt as a failed capture, so this check is what tells them
        // apart.
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompleted() ? task.GetResult() : std::nullopt;
    }

    std::unique_ptr<Engine::RenderDevice> device;
    GameSettings settings;
    Engine::SignalBus bus;
    Testing::FakePlatformLinks links;
    // Members are initialised in declaration order, so the settings, bus and links passed here
    // must stay declared above.
    RecordingApplication application{PlatformConfig{}, settings, bus, links};
    Host host;
    std::unique_ptr<ScreenshotService> screenshots;
};

TEST_F(ScreenshotServiceTest, WidthIsLimitedKeepingTheAspect) {
    struct Case {
        ScreenshotResolution preset;
        PixelSize expected;
    };
    // The expected widths stop at 3840 while the heights range from 1080 to 2160: the limit
    // applies to the width.
    for (const Case& c : {Case{ScreenshotResolution::FullHd, {1920, 1080}},
                          {ScreenshotResolution::UltraHd, {3840, 2160}},
                          {ScreenshotResolution::UltraWide, {3440, 1440}},
                          {ScreenshotResolution::SuperUltraWide, {3840, 1080}}}) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        settings.ScreenshotPreset().SetValue(c.preset); // followed without a restart
        EXPECT_EQ(ScreenshotService::Limited(screenshots->size()), c.expected);
    }
}

TEST_F(ScreenshotServiceTest, WritesTheImageBeforeTheSignalAndShowsTheInterfaceAgain) {
    std::vector<std::string> signalled;
    bool existed = false;
    auto token = bus.Subscribe<ScreenshotTakenSignal>([&](const ScreenshotTakenSignal& s) {
        signalled.push_back(s.path);
        // Looked up inside the handler, because a check after the wait would not show that the
        // file came before the signal.
        existed = std::filesystem::exists(s.path);
    });
    const auto path = Wait(screenshots->TakeScreenshot(1, false));
    ASSERT_TRUE(path.has_value());
    // Comparing with a one-element list also proves that the signal fired exactly once.
    EXPECT_EQ(signalled, std::vector<std::string>{*path});
    EXPECT_TRUE(existed);
    EXPECT_EQ(Ostran::Core::ImageHeaderReader::GetDimensions(*path), (Ostran::Core::ImageSize{480, 270}));
    EXPECT_EQ(host.locks, (std::vector<bool>{true, false}));
    ASSERT_EQ(application.told.size(), 1u);
    EXPECT_EQ(application.told[0].path, *path);
    // The tag is true although the call's second argument was false, so the one is not simply
    // passed on as the other.
    EXPECT_TRUE(application.told[0].tag);
    bus.Unsubscribe(token);
}

TEST_F(ScreenshotServiceTest, TwoCapturesInOneSecondKeepBothFiles) {
    const auto first = Wait(screenshots->TakeScreenshot(1, true));
    const auto second = Wait(screenshots->TakeScreenshot(1, true));
    ASSERT_TRUE(first && second);
    // Names built from the time alone would collide here, and the second image would overwrite the
    // first.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(std::filesystem::exists(*first));
    EXPECT_TRUE(std::filesystem::exists(*second));
}

TEST_F(ScreenshotServiceTest, NoCameraOrAFailedWriteLogsAndFiresNothing) {
    int signals = 0;
    auto token = bus.Subscribe<ScreenshotTakenSignal>([&] { ++signals; });
    host.camera = nullptr;
    {
        LogCapture capture;
        EXPECT_FALSE(Wait(screenshots->TakeScreenshot(0, false)).has_value());
        EXPECT_TRUE(capture.Contains(LogType::Error, "No capture camera"));
    }
    // The missing camera is noticed before the host is locked, so there is nothing to unlock.
    EXPECT_TRUE(host.locks.empty());

    host.camera = Engine::GameObject::Create("Capture")->AddComponent<Engine::Camera>();
    // The test relies on a capture not creating this folder again; if it did, the write below
    // would succeed.
    std::filesystem::remove_all(folder / "Screenshots"); // the folder went away under the game
    {
        LogCapture capture;
        EXPECT_FALSE(Wait(screenshots->TakeScreenshot(1, false)).has_value());
        EXPECT_GE(capture.Count(LogType::Error), 1u);
    }
    // A failed write must still release the host, or the interface would stay hidden.
    EXPECT_EQ(host.locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(signals, 0);
    // No wait is needed: a bad first argument throws from the call itself, not through the task.
    EXPECT_THROW((void)screenshots->TakeScreenshot(2, false), Engine::ArgumentOutOfRangeException);
    bus.Unsubscribe(token);
}

} // namespace
} // namespace Ostrane::Kavi7::App

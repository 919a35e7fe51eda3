#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Ostrane.Kavi7/app/AppSignals.h"
#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/SaveManager.h"
#include "Ostrane.Kavi7/app/ThumbnailCapturer.h"
#include "engine/core/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/runtime/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/signals/SignalBus.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"
#include "tests/Ostrane.Kavi7/fakes/LargeCity.h"
#include "tests/Ostrane.Kavi7/fakes/SaveTestSupport.h"

using namespace Ostrane::Kavi7;

namespace {

namespace fs = std::filesystem;

constexpr int Buildings = 5000;

// A save manager in a folder of its own with a 5,000-building city registered and a capture camera on
// the null renderer, so every save writes its thumbnail too.
class Bench {
public:
    Bench() : folder(fs::temp_directory_path() / ("kavi7-save-bench-" + std::to_string(::getpid()))) {
        Engine::Debug::SetEchoToStderr(false);
        fs::remove_all(folder);
        fs::create_directories(folder);
        Engine::PlayerPrefs::SetFilePath((folder / "prefs.dat").string());
        settings = std::make_unique<App::GameSettings>();
        device = Engine::RenderDevice::Boot(Engine::RenderBackend::Null);
        camera.target = Engine::GameObject::Create("Capture")->AddComponent<Engine::Camera>();
        capturer.SetCaptureCamera(&camera);
        bus.DeclareSignal<App::SaveCompletedSignal>().OptionalSubscriber();
        saves = std::make_unique<App::SaveManager>(
            App::SaveConfig{},
            App::SaveManager::Services{capturer, application, session,
                                       [this]() -> App::IGameSettings& { return *settings; }, windows, localisation,
                                       bus},
            App::SaveManager::Folders{(folder / "data").string(), (folder / "docs").string()});
        saves->Initialize();
        saves->Register(city, false);
        saves->SetHasUnsavedChanges(true);
    }
    ~Bench() {
        saves->Unregister(city);
        saves.reset();
        capturer.SetCaptureCamera(nullptr);
        Engine::Lifecycle::ResetAll();
        device.reset();
        fs::remove_all(folder);
    }

    fs::path folder;
    std::unique_ptr<App::GameSettings> settings;
    std::unique_ptr<Engine::RenderDevice> device;
    Fakes::FakeCaptureCamera camera;
    App::ThumbnailCapturer capturer;
    Engine::SignalBus bus;
    Fakes::FakeApplication application;
    Fakes::FakeSessionInfo session;
    Fakes::FakeWindows windows;
    Fakes::FakeLocalisation localisation;
    Fakes::LargeCity city{Buildings};
    std::unique_ptr<App::SaveManager> saves;
};

void Finish(const Engine::Task<void>& task) {
    while (!task.IsCompleted()) {
        Engine::MainThread::Drain();
        std::this_thread::yield();
    }
    task.GetResult();
}

// The whole save on the calling thread: state, encoding, thumbnail, the synced write and rename.
void BM_SaveManager_Save(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        ++bench.city.generation;
        bench.saves->Save(true);
    }
}
BENCHMARK(BM_SaveManager_Save)->Unit(benchmark::kMillisecond);

// What the main thread spends on a save when the write goes to the worker pool: until SaveAsync
// returns. The write itself is waited for outside the timing.
void BM_SaveManager_SaveAsyncMainThread(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        ++bench.city.generation;
        Engine::Task<void> task = bench.saves->SaveAsync(true);
        state.PauseTiming();
        Finish(task);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveManager_SaveAsyncMainThread)->Unit(benchmark::kMillisecond);

// Reading the save and restoring the city from it, as a session start does.
void BM_SaveManager_LoadAndApply(benchmark::State& state) {
    Bench bench;
    bench.saves->Save(true);
    const std::string name = bench.saves->CurrentSaveName();
    for (auto _ : state) {
        bench.saves->Load(name);
        bench.saves->ApplyLoadedData();
        benchmark::DoNotOptimize(bench.city.restoredGeneration);
    }
}
BENCHMARK(BM_SaveManager_LoadAndApply)->Unit(benchmark::kMillisecond);

} // namespace

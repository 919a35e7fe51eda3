#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "engine/io/Value.h"
#include "engine/runtime/Task.h"

namespace Ostrane::Kavi7::Fakes {

// A profile held in memory: entries by saveable key, restored on Register(loadNow) as the real store does.
class FakeProfileStore final : public App::IProfileStore {
public:
    Engine::ValueDictionary data;
    std::vector<Ostran::Core::ISaveable*> registered;
    int restores = 0;
    int saves = 0;

    void Register(Ostran::Core::ISaveable& saveable, bool loadNow) override {
        registered.push_back(&saveable);
        if (!loadNow) {
            return;
        }
        if (const Engine::Value* entry = data.Find(saveable.Key())) {
            ++restores;
            saveable.RestoreState(*entry, 1);
        }
    }
    void Unregister(Ostran::Core::ISaveable& saveable) override {
        registered.erase(std::remove(registered.begin(), registered.end(), &saveable), registered.end());
    }
    // What the real store writes on save.
    void Save() override {
        ++saves;
        for (Ostran::Core::ISaveable* saveable : registered) {
            data.Set(saveable->Key(), saveable->CaptureState());
        }
    }
};

class FakeSaveService final : public App::ISaveService {
public:
    FakeProfileStore profile;
    App::IProfileStore& Profile() override { return profile; }
    void SetUnsavedChanges(bool value) override {
        unsaved = value;
        ++unsavedCalls;
    }
    bool HasUnsavedChanges() const override { return unsaved; }

    bool unsaved = false;
    int unsavedCalls = 0;
};

class FakeLocalisation final : public App::ILocalisationService {
public:
    const std::vector<std::string>& GetLocales() override { return locales; }
    std::string CurrentLocale() const override { return locales.front(); }
    bool IsReady() const override { return true; }
    void SetLocale(std::string_view) override {}
    std::string GetLocalizedString(std::string_view key, App::TextCategory) override {
        return "text of " + std::string(key);
    }
    std::string GetLocalizedString(std::string_view key, App::TextCategory category, std::string_view) override {
        return GetLocalizedString(key, category);
    }

    std::vector<std::string> locales{"en"};
};

// Only the file choice matters to the city content; the rest answers as a plain build at rest would.
class FakeApplication final : public App::IApplicationService {
public:
    std::optional<std::string> chosenFile;
    std::optional<std::string> OpenFileDialog() override { return chosenFile; }

    void Quit() override {}
    void QuitImmediately() override {}
    void AddQuitHandler(std::string_view, std::function<void()>) override {}
    std::string PlayerName() override { return "Player"; }
    std::string UserId() override { return {}; }
    std::string VersionLabel() const override { return "0.1.0"; }
    std::string HeaderVersion() const override { return "0.1.0"; }
    Engine::SystemLanguage SystemLanguage() const override { return Engine::SystemLanguage::English; }
    bool IsPaused() const override { return false; }
    void SetPaused(bool) override {}
    void OnScreenshotTaken(const std::string&, int, int, bool) override {}
    const std::vector<App::FrameRateOption>& FrameRateOptions() const override { return frameRates; }
    int DefaultFrameRateIndex() const override { return 0; }
    void SetFrameRateIndex(int) override {}
    void SetTargetFrameRate(int) override {}
    std::pair<float, float> RenderScaleRange() const override { return {0.5f, 2.f}; }
    float RenderScale() const override { return 1.f; }
    void SetRenderScale(float) override {}
    bool OpenUrl(std::string_view) override { return false; }
    bool OpenFolder(std::string_view) override { return false; }
    void OpenFirstLink() override {}
    void OpenSecondLink() override {}
    void OpenStoreLink() override {}
    void OpenPersistentDataFolder() override {}
    Engine::Task<void> LoadGameScene(int, std::function<void()>) override { return Engine::CompletedTask(); }
    Engine::Task<void> LoadFirstScene(int, std::function<void()>) override { return Engine::CompletedTask(); }
    bool IsSceneLoaded() const override { return true; }
    float SceneLoadProgress() const override { return 1.f; }

    std::vector<App::FrameRateOption> frameRates{{"60", 60}};
};

} // namespace Ostrane::Kavi7::Fakes

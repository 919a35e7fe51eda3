/*
 * Stands in for the session, window, sound and camera services and for a saved object, so that
 * saving can be tested without a screen. Each fake records the calls a test may want to check and
 * answers from public fields that the test can set beforehand. Callbacks are either kept for the
 * test to run or, for notices, run at once.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Ostran.Core/storage/ISaveable.h"
#include "Ostrane.Kavi7/app/IThumbnailCapturer.h"
#include "Ostrane.Kavi7/app/IWindowService.h"
#include "Ostrane.Kavi7/screens/ISessionInfo.h"
#include "engine/io/Value.h"

namespace Ostrane::Kavi7::Fakes {

// Allows the toolbar and shows no start prompt unless a test changes the fields.
class FakeSessionInfo final : public Screens::ISessionInfo {
public:
    // Keeps the callback whichever answer it gives and doesn't run it; the test calls
    // `pendingPrompt` to finish the prompt.
    bool TryShowStartPrompt(std::function<void()> finished) override {
        pendingPrompt = std::move(finished);
        return showsPrompt;
    }
    bool ToolbarAllowed() const override { return toolbarAllowed; }
    void SetClockRunning(bool running) override { clock.push_back(running); }
    Engine::Value HeaderValue() const override { return header; }
    bool StatisticsAllowed() const override { return true; }
    // Counts the notice and closes it in the same call, so the caller's follow-up has run before
    // this returns.
    void ShowNotice(std::function<void()> closed) override {
        ++notices;
        if (closed) {
            closed();
        }
    }

    int notices = 0;
    bool showsPrompt = false;
    bool toolbarAllowed = true;
    std::function<void()> pendingPrompt;
    std::vector<bool> clock;
    Engine::Value header{std::string("session-header")};
};

// Dialogs are kept open until closed; a test presses their buttons.
class FakeWindows final : public App::IWindowService, public App::IAudioCuePlayer {
public:
    float CurrentScaleFactor() const override { return 1.f; }
    std::vector<std::string> ScalePresets() const override { return {"scale.small", "scale.normal", "scale.large"}; }
    // A preview leaves the stored preset as it was.
    void SetScalePreset(int index, bool preview) override {
        if (!preview) {
            stored = index;
        }
    }
    int StoredScalePreset() const override { return stored; }
    // The number returned is the request's index in `dialogs`: 0 for the first, 1 for the second.
    // Requests are not removed on closing, so the numbers stay valid and are not reused.
    int ShowDialog(Ostran::Core::PopupRequest request) override {
        dialogs.push_back(std::move(request));
        open.push_back(static_cast<int>(dialogs.size()) - 1);
        return static_cast<int>(dialogs.size()) - 1;
    }
    // Takes the number off the open list only; one that isn't there changes nothing.
    void CloseDialog(int dialog) override { std::erase(open, dialog); }
    void ShowTooltip(std::string_view) override {}
    void HideTooltip() override {}
    void PlayOneShot(std::string_view cue) override { cues.emplace_back(cue); }
    void SetTrack(Engine::Object*) override {}

    std::vector<Ostran::Core::PopupRequest> dialogs;
    std::vector<int> open;
    std::vector<std::string> cues;
    int stored = 0;
};

// The camera is null until a test sets `target`.
class FakeCaptureCamera final : public App::ICaptureCamera {
public:
    Engine::Camera* camera() override { return target; }
    void SetLocked(bool locked) override { locks.push_back(locked); }
    Engine::Camera* target = nullptr;
    std::vector<bool> locks;
};

// A saveable holding one value; counts its restores.
class ValueSaveable final : public Ostran::Core::ISaveable {
public:
    explicit ValueSaveable(std::string key, Engine::Value value = {})
        : saveKey(std::move(key)), state(std::move(value)) {}
    std::string Key() const override { return saveKey; }
    Engine::Value CaptureState() override { return state; }
    void RestoreState(const Engine::Value& value, std::int32_t version) override {
        ++restores;
        lastVersion = version;
        state = value;
    }

    std::string saveKey;
    Engine::Value state;
    int restores = 0;
    // Stays -1 until the first restore, then holds the version last passed in.
    std::int32_t lastVersion = -1;
};

} // namespace Ostrane::Kavi7::Fakes

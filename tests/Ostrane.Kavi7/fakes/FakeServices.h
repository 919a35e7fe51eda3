#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/app/IApplicationService.h"
#include "Ostrane.Kavi7/app/ILocalisationService.h"
#include "Ostrane.Kavi7/app/ISaveService.h"
#include "engine/io/Value.h"

namespace Ostrane::Kavi7::Fakes {

// A profile held in memory: entries by saveable key, restored on Register(loadNow) as the real store does.
class FakeProfileStore final : public App::IProfileStore {
public:
    Engine::ValueDictionary data;
    std::vector<Ostran::Core::ISaveable*> registered;
    int restores = 0;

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
    void Save() {
        for (Ostran::Core::ISaveable* saveable : registered) {
            data.Set(saveable->Key(), saveable->CaptureState());
        }
    }
};

class FakeSaveService final : public App::ISaveService {
public:
    FakeProfileStore profile;
    App::IProfileStore& Profile() override { return profile; }
};

class FakeLocalisation final : public App::ILocalisationService {
public:
    std::string GetLocalizedString(std::string_view key, App::TextCategory) override {
        return "text of " + std::string(key);
    }
};

class FakeApplication final : public App::IApplicationService {
public:
    std::optional<std::string> chosenFile;
    std::optional<std::string> OpenFileDialog() override { return chosenFile; }
};

} // namespace Ostrane::Kavi7::Fakes

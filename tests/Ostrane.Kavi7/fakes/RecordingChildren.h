#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::Fakes {

// Child components that write each notice into the log the test points them at, as "<label> <notice>"
// (the label defaults to the object's name at the time), and can be told to throw from their set-up.
class RecordingBuildingChild final : public Engine::Behaviour, public City::IBuildingChild {
public:
    static inline std::vector<std::string>* log = nullptr;
    std::string label;
    bool throwOnSetup = false;

    void Setup(City::Building&) override {
        Write("setup");
        if (throwOnSetup) {
            throw std::runtime_error("set-up failed");
        }
    }
    void OnPlaced(bool instant) override { Write(instant ? "placed instant" : "placed"); }
    void OnRemoved(bool instant) override { Write(instant ? "removed instant" : "removed"); }

private:
    void Write(const std::string& notice) {
        if (log != nullptr) {
            log->push_back((label.empty() ? gameObject().name() : label) + " " + notice);
        }
    }
};

class RecordingPartChild final : public Engine::Behaviour, public City::IPartChild {
public:
    static inline std::vector<std::string>* log = nullptr; // set by the test, written by every instance
    static inline bool throwOnSetup = false;
    City::BuildingPart* part = nullptr;

    void Setup(City::BuildingPart& owner) override {
        part = &owner;
        Write("setup");
        if (throwOnSetup) {
            throw std::runtime_error("option set-up failed");
        }
    }
    void OnPlaced(bool instant) override { Write(instant ? "placed instant" : "placed"); }
    void OnRemoved(bool instant) override { Write(instant ? "removed instant" : "removed"); }

private:
    void Write(const std::string& notice) {
        if (log != nullptr) {
            log->push_back(gameObject().name() + " " + notice);
        }
    }
};

} // namespace Ostrane::Kavi7::Fakes

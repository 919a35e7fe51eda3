#pragma once

#include <string>
#include <string_view>

namespace Ostrane::Kavi7::App {

// A store achievement; its name is the one the store knows it by.
struct AchievementDefinition {
    std::string name;
};

// Play statistics and achievements. The plain build keeps everything in the profile; the store build
// keeps play time and launches there and the counters with the store.
class IStatsTracker {
public:
    virtual ~IStatsTracker() = default;
    [[nodiscard]] virtual int PlaySeconds() const = 0;
    [[nodiscard]] virtual int LaunchCount() const = 0;
    [[nodiscard]] virtual int BuildingsPlaced() const = 0;
    [[nodiscard]] virtual int PartsPlaced() const = 0;
    [[nodiscard]] virtual int NamedEvents() const = 0;
    // Earlier runs plus the whole seconds of this one.
    [[nodiscard]] virtual int TotalPlaySeconds() const = 0;
    virtual void AddBuildingPlaced() = 0;
    virtual void AddPartPlaced() = 0;
    virtual void AddNamedEvent() = 0;
    virtual bool UnlockAchievement(const AchievementDefinition* achievement) = 0;
    // Play time, launches, buildings and parts back to 0; named events stay.
    virtual void ResetStats(bool includeAchievements) = 0;
    // Counts the event when the name is one of the game's named events.
    virtual bool CountNamedEvent(std::string_view name) = 0;
    virtual bool CountNamedEventAgain(std::string_view name) { return CountNamedEvent(name); }
};

} // namespace Ostrane::Kavi7::App

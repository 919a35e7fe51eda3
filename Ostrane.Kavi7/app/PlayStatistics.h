#pragma once

#include <functional>
#include <string_view>

#include "Ostran.Core/storage/ISaveable.h"
#include "Ostrane.Kavi7/app/IStatsTracker.h"
#include "engine/di/IInitializable.h"

namespace Ostrane::Kavi7::App {

class IProfileStore;

// The profile entry both builds share, so a profile moves between them with its play time and launches.
struct PlayStatsKeys {
    static constexpr std::string_view SaveKey = "playStats";
    static constexpr std::string_view PlaySeconds = "playSeconds";
    static constexpr std::string_view Launches = "launches";
    static constexpr std::string_view Buildings = "buildings";
    static constexpr std::string_view Parts = "parts";
    static constexpr std::string_view NamedEvents = "namedEvents";
};

// True for one of the five named events the game counts.
[[nodiscard]] bool IsNamedEvent(std::string_view name);

// Seconds since start-up; the engine's real time unless a test gives its own clock.
using PlayClock = std::function<double()>;

// The plain build's statistics, all in the profile. Main thread only.
class PlayStatistics : public IStatsTracker, public Ostran::Core::ISaveable, public Engine::IInitializable {
public:
    PlayStatistics(IProfileStore& profile, PlayClock clock = {});
    ~PlayStatistics() override;
    PlayStatistics(const PlayStatistics&) = delete;
    PlayStatistics& operator=(const PlayStatistics&) = delete;

    // Registers with the profile, which restores the statistics at once.
    void Initialize() override;

    [[nodiscard]] int PlaySeconds() const override { return playSeconds; }
    [[nodiscard]] int LaunchCount() const override { return launches; }
    [[nodiscard]] int BuildingsPlaced() const override { return buildings; }
    [[nodiscard]] int PartsPlaced() const override { return parts; }
    [[nodiscard]] int NamedEvents() const override { return namedEvents; }
    [[nodiscard]] int TotalPlaySeconds() const override;
    void AddBuildingPlaced() override { ++buildings; }
    void AddPartPlaced() override { ++parts; }
    void AddNamedEvent() override { ++namedEvents; }
    bool UnlockAchievement(const AchievementDefinition*) override { return false; }
    void ResetStats(bool includeAchievements) override;
    bool CountNamedEvent(std::string_view name) override;

    [[nodiscard]] std::string Key() const override { return std::string(PlayStatsKeys::SaveKey); }
    // This run's launch and seconds are added to what was read, never to the fields, so saving twice
    // counts the launch once.
    [[nodiscard]] Engine::Value CaptureState() override;
    // Missing entries read as 0; a value that is not a whole number too, with a warning.
    void RestoreState(const Engine::Value& state, std::int32_t version) override;

protected:
    [[nodiscard]] int SessionSeconds() const;
    int playSeconds = 0;
    int launches = 0;
    int buildings = 0;
    int parts = 0;
    int namedEvents = 0;

private:
    IProfileStore* profile; // the save service's, which outlives the tracker
    PlayClock clock;
    bool registered = false;
};

// Reads one counter of the shared entry: 0 when missing or not a 32-bit whole number.
[[nodiscard]] int ReadCounter(const Engine::Value& state, std::string_view key);

} // namespace Ostrane::Kavi7::App

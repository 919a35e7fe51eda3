#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/store/StoreClient.h"

namespace Engine {

struct LocalStoreOptions {
    std::string folder;       // where the stand-in keeps its file; created on demand
    std::uint64_t userId = 1; // the signed-in user's id
    std::string personaName = "Player";
    std::string gameLanguage = "english";
    bool available = true; // false makes Init fail, like a store that is not running
};

// A store that lives in one file of a local folder: statistics, achievements and the screenshot library
// of one user. It stands in for the real store client in the store build and in tests. Callbacks are
// queued and delivered by RunCallbacks, as a real client would.
class LocalStoreClient final : public IStoreClient {
public:
    struct Screenshot {
        std::string path;
        std::string thumbnailPath;
        int width = 0;
        int height = 0;
        std::vector<std::uint64_t> taggedUsers;
    };

    explicit LocalStoreClient(LocalStoreOptions options);

    bool Init() override;
    void Shutdown() override;
    [[nodiscard]] bool IsInitialized() const override { return initialized; }
    [[nodiscard]] bool CheckInterfacePacking() const override { return true; }
    void SetWarningMessageHook(std::function<void(int, std::string_view)> hook) override;
    void RunCallbacks() override;

    [[nodiscard]] std::uint64_t UserId() const override;
    [[nodiscard]] std::string PersonaName() const override;
    [[nodiscard]] std::string GameLanguage() const override;

    bool RequestCurrentStats() override;
    bool GetStat(std::string_view name, std::int32_t& value) const override;
    bool SetStat(std::string_view name, std::int32_t value) override;
    bool GetAchievement(std::string_view name, bool& achieved) const override;
    bool SetAchievement(std::string_view name) override;
    bool StoreStats() override;
    bool ResetAllStats(bool achievementsToo) override;

    ScreenshotHandle AddScreenshotToLibrary(const std::string& path, const std::string& thumbnailPath, int width,
                                            int height) override;
    bool TagUser(ScreenshotHandle screenshot, std::uint64_t userId) override;

    // The library as stored; for the stand-in's own tests and tools.
    [[nodiscard]] const std::vector<Screenshot>& Screenshots() const { return screenshots; }
    // Sends a warning through the registered hook, as the store does on its own.
    void RaiseWarning(int severity, std::string_view text);
    [[nodiscard]] std::string FilePath() const;

private:
    bool Load();
    void Save();

    LocalStoreOptions options;
    bool initialized = false;
    bool statsReceived = false;
    std::function<void(int, std::string_view)> warningHook;
    std::map<std::string, std::int32_t, std::less<>> stats;
    std::set<std::string, std::less<>> achievements;
    std::vector<Screenshot> screenshots;
    std::deque<std::function<void()>> pending;
};

} // namespace Engine

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace Engine {

// Screenshot handles of the store's library; 0 is "no screenshot".
using ScreenshotHandle = std::uint32_t;
inline constexpr ScreenshotHandle InvalidScreenshotHandle = 0;

enum class StoreResult { Ok = 1, Fail = 2 };

struct UserStatsReceived {
    StoreResult result = StoreResult::Fail;
    std::uint64_t userId = 0;
};

struct UserStatsStored {
    StoreResult result = StoreResult::Fail;
};

struct UserAchievementStored {
    std::string achievementName;
};

// The client of the game store: bring-up, the signed-in user, statistics, achievements and the
// screenshot library. All calls and all callbacks are on the main thread; callbacks are queued by the
// client and delivered by RunCallbacks, once per frame. Before Init succeeds (and after Shutdown) every
// query answers "nothing": false, 0 or the empty text.
class IStoreClient {
public:
    virtual ~IStoreClient() = default;

    // Brings the client up; false when the store is not available. May be called once per run.
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    // Self-test of the binary interface to the store library; true when it may be used.
    [[nodiscard]] virtual bool CheckInterfacePacking() const = 0;
    // The store reports warnings through this hook (severity, text).
    virtual void SetWarningMessageHook(std::function<void(int, std::string_view)> hook) = 0;
    virtual void RunCallbacks() = 0;

    [[nodiscard]] virtual std::uint64_t UserId() const = 0;
    [[nodiscard]] virtual std::string PersonaName() const = 0;
    [[nodiscard]] virtual std::string GameLanguage() const = 0;

    // Asks for the user's statistics; UserStatsReceivedEvent reports the outcome. Reading a statistic
    // before a successful answer fails.
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(std::string_view name, std::int32_t& value) const = 0;
    virtual bool SetStat(std::string_view name, std::int32_t value) = 0;
    virtual bool GetAchievement(std::string_view name, bool& achieved) const = 0;
    virtual bool SetAchievement(std::string_view name) = 0;
    // Sends the changed statistics and achievements; UserStatsStoredEvent reports the outcome.
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;

    // Adds an image file to the user's screenshot library; InvalidScreenshotHandle on failure.
    virtual ScreenshotHandle AddScreenshotToLibrary(const std::string& path, const std::string& thumbnailPath,
                                                    int width, int height) = 0;
    virtual bool TagUser(ScreenshotHandle screenshot, std::uint64_t userId) = 0;

    Event<const UserStatsReceived&>& UserStatsReceivedEvent() { return userStatsReceived; }
    Event<const UserStatsStored&>& UserStatsStoredEvent() { return userStatsStored; }
    Event<const UserAchievementStored&>& UserAchievementStoredEvent() { return achievementStored; }

protected:
    Event<const UserStatsReceived&> userStatsReceived;
    Event<const UserStatsStored&> userStatsStored;
    Event<const UserAchievementStored&> achievementStored;
};

// The store client of this run. The plain build runs with a client that is never available; the boot
// code installs another one (the local stand-in) when asked to.
class StoreClient {
public:
    [[nodiscard]] static IStoreClient& Get();
    // Replaces the client; null restores the unavailable one.
    static void Set(std::unique_ptr<IStoreClient> client);
};

} // namespace Engine

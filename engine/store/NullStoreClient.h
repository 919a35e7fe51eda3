/*
 * Answers store calls without doing anything, so callers can use a client without first testing
 * for null. Actions return false, queries about the user return 0 or an empty text, and a
 * screenshot gets the invalid handle. Nothing is queued, so RunCallbacks has nothing to deliver.
 */
#pragma once

#include "engine/store/StoreClient.h"

namespace Engine {

// The plain build's store: never available. Every call fails quietly.
class NullStoreClient : public IStoreClient {
public:
    bool Init() override { return false; }
    void Shutdown() override {}
    [[nodiscard]] bool IsInitialized() const override { return false; }
    // True although the store is unavailable, so a caller does not mistake a missing store for a
    // broken interface.
    [[nodiscard]] bool CheckInterfacePacking() const override { return true; }
    void SetWarningMessageHook(std::function<void(int, std::string_view)>) override {}
    void RunCallbacks() override {}

    [[nodiscard]] std::uint64_t UserId() const override { return 0; }
    [[nodiscard]] std::string PersonaName() const override { return {}; }
    [[nodiscard]] std::string GameLanguage() const override { return {}; }

    bool RequestCurrentStats() override { return false; }
    // The output arguments here and in GetAchievement stay as the caller set them.
    bool GetStat(std::string_view, std::int32_t&) const override { return false; }
    bool SetStat(std::string_view, std::int32_t) override { return false; }
    bool GetAchievement(std::string_view, bool&) const override { return false; }
    bool SetAchievement(std::string_view) override { return false; }
    bool StoreStats() override { return false; }
    bool ResetAllStats(bool) override { return false; }

    ScreenshotHandle AddScreenshotToLibrary(const std::string&, const std::string&, int, int) override {
        return InvalidScreenshotHandle;
    }
    bool TagUser(ScreenshotHandle, std::uint64_t) override { return false; }
};

} // namespace Engine

/*
 * Runs the Steam application service against a local store client that is switched on or off
 * through its options. The fixture builds and initialises the client, and each test passes it to a
 * service of its own by reference, so the client has to outlive that service. With the store down
 * the service answers with empty strings and warnings. With it up, the user data and screenshots
 * pass through to the store.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "Ostrane.Kavi7/app/SteamApplicationService.h"
#include "engine/core/Debug.h"
#include "engine/signals/SignalBus.h"
#include "engine/store/LocalStoreClient.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::LogCapture;
using Engine::LogType;

class SteamApplicationServiceTest : public Testing::TempFolderTest {
protected:
    std::unique_ptr<Engine::LocalStoreClient> Store(bool available) {
        Engine::LocalStoreOptions options;
        options.folder = (folder / "store").string();
        options.available = available;
        // The service hands this number back as decimal text, so the tests compare it with a
        // string.
        options.userId = 76561197960287930ull;
        options.personaName = "Mira";
        auto client = std::make_unique<Engine::LocalStoreClient>(options);
        client->Init();
        return client;
    }

    GameSettings settings;
    Engine::SignalBus bus;
    Testing::FakePlatformLinks links;
};

TEST_F(SteamApplicationServiceTest, StoreDownGivesAnEmptyIdentityWithAWarningEachCall) {
    auto store = Store(false);
    SteamApplicationService service(PlatformConfig{}, settings, bus, links, *store);
    LogCapture capture;
    EXPECT_EQ(service.UserId(), "");
    EXPECT_EQ(service.UserId(), "");
    EXPECT_EQ(service.PlayerName(), "");
    service.OnScreenshotTaken("/tmp/x.jpg", 10, 10, true);
    // Two UserId calls, one PlayerName call and one screenshot make four. The repeated UserId
    // shows that the warning is not limited to the first call.
    EXPECT_EQ(capture.Count(LogType::Warning), 4u);
}

TEST_F(SteamApplicationServiceTest, StoreUpGivesTheUserAndTagsScreenshotsWhenAsked) {
    auto store = Store(true);
    SteamApplicationService service(PlatformConfig{}, settings, bus, links, *store);
    EXPECT_EQ(service.UserId(), "76561197960287930");
    EXPECT_EQ(service.PlayerName(), "Mira");
    std::ofstream(folder / "a.jpg") << "jpeg";
    std::ofstream(folder / "b.jpg") << "jpeg";
    service.OnScreenshotTaken((folder / "a.jpg").string(), 1920, 1080, true);
    service.OnScreenshotTaken((folder / "b.jpg").string(), 3840, 1080, false);
    service.Tick();
    const auto& shots = store->Screenshots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].width, 1920);
    EXPECT_EQ(shots[0].taggedUsers, std::vector<std::uint64_t>{76561197960287930ull});
    // The second screenshot was passed with false, so it reaches the store without a tagged user.
    EXPECT_TRUE(shots[1].taggedUsers.empty());
    EXPECT_EQ(shots[1].height, 1080);
}

} // namespace
} // namespace Ostrane::Kavi7::App

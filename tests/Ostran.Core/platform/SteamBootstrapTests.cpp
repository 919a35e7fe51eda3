/*
 * Runs SteamBootstrap against a fake store client that counts calls and can report itself
 * unavailable, to check bring-up, duplicates, refusal and tear-down without a real store. The
 * fixture installs the client and shares one set of counts with it. Install has to come before the
 * first call to Initialized or Instance, because that call creates the bootstrap and asks the
 * store to start. Ticks then drives the per-frame callbacks and lets deferred destruction finish.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Ostran.Core/platform/SteamBootstrap.h"
#include "engine/core/Debug.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/store/NullStoreClient.h"
#include "engine/store/StoreClient.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Ostran::Core {
namespace {

// Counts what the bootstrap asks of the store client.
class CountingClient final : public Engine::NullStoreClient {
public:
    struct Counts {
        int init = 0;
        int shutdown = 0;
        int callbacks = 0;
        int hooks = 0;
    };
    CountingClient(std::shared_ptr<Counts> counts, bool available) : counts(std::move(counts)), available(available) {}
    bool Init() override {
        ++counts->init;
        return available;
    }
    void Shutdown() override { ++counts->shutdown; }
    void RunCallbacks() override { ++counts->callbacks; }
    void SetWarningMessageHook(std::function<void(int, std::string_view)> hook) override {
        ++counts->hooks;
        // The hook is called at once, so a bootstrap that forwards store messages leaves this text
        // in the log during bring-up.
        hook(2, "store says hello");
    }

private:
    // Shared with the fixture, so the numbers stay readable even after the store has dropped this
    // client.
    std::shared_ptr<Counts> counts;
    bool available;
};

class SteamBootstrapTest : public Engine::Tests::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        SteamBootstrap::ResetStatics();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        SteamBootstrap::ResetStatics();
        // The client is removed last, so an instance destroyed by the base tear-down still finds
        // one to shut down.
        Engine::StoreClient::Set(nullptr);
    }
    void Install(bool available) { Engine::StoreClient::Set(std::make_unique<CountingClient>(counts, available)); }

    std::shared_ptr<CountingClient::Counts> counts = std::make_shared<CountingClient::Counts>();
};

TEST_F(SteamBootstrapTest, FirstQuestionCreatesOneSurvivingInstance) {
    Install(true);
    Engine::LogCapture log;
    EXPECT_TRUE(SteamBootstrap::Initialized());
    EXPECT_TRUE(SteamBootstrap::Initialized());
    EXPECT_EQ(counts->init, 1);
    EXPECT_EQ(counts->hooks, 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "store says hello"));
    SteamBootstrap* instance = SteamBootstrap::Instance();
    EXPECT_EQ(instance->gameObject().scene(), &Engine::SceneRegistry::DontDestroyOnLoadScene());
    Ticks(3);
    EXPECT_EQ(counts->callbacks, 3);
}

TEST_F(SteamBootstrapTest, DuplicateDestroysItselfWithoutTouchingTheStore) {
    Install(true);
    SteamBootstrap* first = SteamBootstrap::Instance();
    Engine::GameObject* second = Engine::GameObject::Create("placed in a scene");
    // The raw pointer cannot tell whether its object still exists; the Ref turns false once the
    // object is destroyed.
    Engine::Ref<Engine::GameObject> secondRef(second);
    second->AddComponent<SteamBootstrap>();
    Ticks(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SteamBootstrap::Instance(), first);
    EXPECT_EQ(counts->init, 1);
    EXPECT_EQ(counts->shutdown, 0);
}

TEST_F(SteamBootstrapTest, UnavailableStoreStaysDownWithoutHookOrShutdown) {
    Install(false);
    Engine::LogCapture log;
    EXPECT_FALSE(SteamBootstrap::Initialized());
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(counts->hooks, 0);
    Ticks(2);
    EXPECT_EQ(counts->callbacks, 0);
    // This instance never got past Init, so its destruction has no running store to shut down and
    // the count stays at 0.
    Engine::Destroy(&SteamBootstrap::Instance()->gameObject());
    Ticks(1);
    EXPECT_EQ(counts->shutdown, 0);
}

TEST_F(SteamBootstrapTest, DestroyShutsDownAndASecondBringUpIsRefused) {
    Install(true);
    SteamBootstrap* first = SteamBootstrap::Instance();
    Engine::Destroy(&first->gameObject());
    Ticks(1);
    EXPECT_EQ(counts->shutdown, 1);
    Engine::LogCapture log;
    EXPECT_FALSE(SteamBootstrap::Initialized());
    EXPECT_EQ(counts->init, 1) << "no second bring-up in one run";
    // Either log type is accepted: what matters is that the refusal is reported.
    EXPECT_GE(log.Count(Engine::LogType::Exception) + log.Count(Engine::LogType::Error), 1u);
}

} // namespace
} // namespace Ostran::Core

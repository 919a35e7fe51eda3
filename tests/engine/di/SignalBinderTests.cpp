/*
 * Shows how signals fired on a project bus reach handlers bound in a child container, and how they
 * stop once that container is disposed. The fixture installs the bus, declares the signals and
 * starts the project container before a test creates its scene container. Handlers come as
 * lambdas, member functions or plain callbacks, and as a service that subscribes by itself.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/di/DiContainer.h"
#include "engine/di/SignalBinder.h"
#include "engine/di/SignalBusInstaller.h"

namespace Engine {
namespace {

struct ToastText {
    std::string text;
};
struct PopupsCleared {};

struct PopupHost {
    void ShowMessage(const std::string& text) { shown.push_back(text); }
    void Clear() { shown.push_back("<clear>"); }
    std::vector<std::string> shown;
};

// A scene-lifetime listener that subscribes in Initialize and records what it hears.
struct Listener : IInitializable {
    using Dependencies = Deps<SignalBus>;
    explicit Listener(SignalBus& bus) : bus(bus) {}
    void Initialize() override {
        bus.Subscribe<ToastText>([this](const ToastText& toast) { heard.push_back(toast.text); });
    }
    SignalBus& bus;
    std::vector<std::string> heard;
};

class SignalBinderTest : public ::testing::Test {
protected:
    SignalBinderTest() {
        SignalBusInstaller::Install(project);
        project.DeclareSignal<ToastText>();
        project.DeclareSignal<PopupsCleared>().OptionalSubscriber();
        project.Start();
    }
    DiContainer project;
};

TEST_F(SignalBinderTest, BoundMethodsResolveTheirTargetWhenTheSignalFires) {
    auto scene = project.CreateSubContainer();
    scene->BindSignal<ToastText>().ToMethod<PopupHost>(
        [](PopupHost& host, const ToastText& toast) { host.ShowMessage(toast.text); });
    // A member function without parameters works too: the signal only triggers it and its value is
    // dropped.
    scene->BindSignal<PopupsCleared>().ToMethod<PopupHost>(&PopupHost::Clear);
    scene->Bind<PopupHost>().AsSingle(); // bound after the signal bindings: they only resolve at fire time
    scene->Start();

    auto& bus = project.Resolve<SignalBus>();
    bus.Fire(ToastText{"saved"});
    bus.Fire<PopupsCleared>();
    EXPECT_EQ(scene->Resolve<PopupHost>().shown, (std::vector<std::string>{"saved", "<clear>"}));
}

TEST_F(SignalBinderTest, SceneContainerDisposeDropsItsSubscriptions) {
    auto scene = project.CreateSubContainer();
    ASSERT_NE(&scene->Resolve<SignalBus>(), &project.Resolve<SignalBus>()) << "the child has its own bus";
    // NonLazy has the listener created and initialized by Start; otherwise nothing would have
    // subscribed it before the first signal is fired.
    scene->BindInterfacesAndSelfTo<Listener>().AsSingle().NonLazy();
    int boundCalls = 0;
    scene->BindSignal<ToastText>().ToMethod([&] { ++boundCalls; });
    scene->Start();

    auto& bus = project.Resolve<SignalBus>();
    bus.Fire(ToastText{"one"});
    EXPECT_EQ(scene->Resolve<Listener>().heard, std::vector<std::string>{"one"});
    EXPECT_EQ(boundCalls, 1);

    // Both kinds of subscription must end here: the bound callback and the one the listener made
    // in Initialize.
    scene->Dispose();
    scene.reset();
    // Capturing starts after the disposal, so the warning found below can only come from the
    // second Fire.
    LogCapture capture;
    bus.Fire(ToastText{"two"});
    EXPECT_EQ(boundCalls, 1);
    EXPECT_TRUE(capture.Contains(LogType::Warning, "no subscriptions found")) << "nobody is left listening";
}

} // namespace
} // namespace Engine

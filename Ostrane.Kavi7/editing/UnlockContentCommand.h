#pragma once

#include <memory>
#include <string>

#include "Ostran.Core/flow/StepQueue.h"
#include "engine/di/Inject.h"
#include "engine/di/PlaceholderFactory.h"

namespace Ostrane::Kavi7::App {
class ISaveService;
class UnlockTracker;
} // namespace Ostrane::Kavi7::App

namespace Ostrane::Kavi7::Screens {
class IToastNotifier;
}

namespace Ostrane::Kavi7::Editing {

class ISessionControls;
class IUnlockRecorder;

// Content the session unlocks for the player: a build-menu item or a building variant.
class IUnlockable {
public:
    static constexpr int ItemKind = 0;
    static constexpr int VariantKind = 1;

    virtual ~IUnlockable() = default;
    // False once the content it names is gone.
    [[nodiscard]] virtual bool HasAsset() const = 0;
    [[nodiscard]] virtual int Kind() const = 0;
    [[nodiscard]] virtual std::string ItemId() const = 0;
    [[nodiscard]] virtual std::string VariantId() const = 0;
    [[nodiscard]] virtual int StatisticValue() const = 0;
};

// The session's step that unlocks one piece of content and shows its toast; done once the toast is up
// (or could not be shown) and again when it closes, which resumes the play loop.
class UnlockContentCommand final : public Ostran::Core::QueuedStep {
public:
    using Dependencies =
        Engine::Deps<ISessionControls, Screens::IToastNotifier, App::ISaveService, App::UnlockTracker, IUnlockRecorder>;
    class Factory : public Engine::PlaceholderFactory<std::shared_ptr<const IUnlockable>, bool, UnlockContentCommand> {
    };

    // With `saveProfile`, the profile is written when the toast closes.
    UnlockContentCommand(ISessionControls& session, Screens::IToastNotifier& toasts, App::ISaveService& save,
                         App::UnlockTracker& unlocks, IUnlockRecorder& unlockRecorder,
                         std::shared_ptr<const IUnlockable> unlockable, bool saveProfile);

    // Throws Engine::ArgumentOutOfRangeException for a kind other than item or variant.
    void Execute() override;
    [[nodiscard]] bool IsDone() const override { return done; }

private:
    void ShowToast();
    void OnToastClosed();

    ISessionControls* session;
    Screens::IToastNotifier* toasts;
    App::ISaveService* save;
    App::UnlockTracker* unlocks;
    IUnlockRecorder* unlockRecorder;
    std::shared_ptr<const IUnlockable> unlockable;
    bool saveProfile;
    bool done = false;
    // The toast may outlive the step; its closing callback checks this first.
    std::shared_ptr<UnlockContentCommand*> self = std::make_shared<UnlockContentCommand*>(this);
};

} // namespace Ostrane::Kavi7::Editing

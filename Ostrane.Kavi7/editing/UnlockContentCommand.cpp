/*
 * Unlocks one item or variant as a queued step, then shows a toast for it. Execute checks the
 * content, unlocks it, opens the toast and reports done without waiting for the player. The rest,
 * such as saving and recording the unlock, happens in OnToastClosed, and only if the step still
 * exists by then.
 */
#include "Ostrane.Kavi7/editing/UnlockContentCommand.h"

#include <exception>

#include "Ostrane.Kavi7/app/ISaveService.h"
#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/editing/ISessionControls.h"
#include "Ostrane.Kavi7/screens/IToastNotifier.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::Editing {

UnlockContentCommand::UnlockContentCommand(ISessionControls& session, Screens::IToastNotifier& toasts,
                                           App::ISaveService& save, App::UnlockTracker& unlocks,
                                           IUnlockRecorder& unlockRecorder,
                                           std::shared_ptr<const IUnlockable> unlockable, bool saveProfile)
    : session(&session), toasts(&toasts), save(&save), unlocks(&unlocks), unlockRecorder(&unlockRecorder),
      unlockable(std::move(unlockable)), saveProfile(saveProfile) {}

void UnlockContentCommand::Execute() {
    // Nothing to unlock counts as done rather than as an error, so the step does not stay
    // unfinished. The same holds for content that is already unlocked, which also gets no toast.
    if (!unlockable || !unlockable->HasAsset()) {
        done = true;
        return;
    }
    const int kind = unlockable->Kind();
    // Checked before anything is changed: a bad kind throws with no unlock made and `done` still
    // false.
    if (kind != IUnlockable::ItemKind && kind != IUnlockable::VariantKind) {
        throw Engine::ArgumentOutOfRangeException("An unlock is of kind 0 (item) or 1 (variant), not " +
                                                  std::to_string(kind));
    }
    const bool item = kind == IUnlockable::ItemKind;
    const std::string id = item ? unlockable->ItemId() : unlockable->VariantId();
    if (item ? unlocks->IsItemUnlocked(id) : unlocks->IsVariantUnlocked(id)) {
        done = true;
        return;
    }
    item ? unlocks->UnlockItem(id) : unlocks->UnlockVariant(id);
    ShowToast();
    done = true;
}

void UnlockContentCommand::ShowToast() {
    // The unlock has already been made at this point, so an exception from the reveal or the toast
    // is only logged and Execute still goes on to mark the step done.
    try {
        session->StartReveal();
        // `self` is owned by this command alone and dies with it, so lock() fails once the command
        // is destroyed and the callback then does nothing.
        std::weak_ptr<UnlockContentCommand*> alive = self;
        toasts->ShowUnlock(*unlockable, [alive] {
            if (const auto command = alive.lock()) {
                (*command)->OnToastClosed();
            }
        });
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The unlock toast could not be shown: ") + e.what());
    } catch (...) {
        Engine::Debug::LogError("The unlock toast could not be shown (it threw something that is not a "
                                "std::exception)");
    }
}

void UnlockContentCommand::OnToastClosed() {
    if (saveProfile) {
        save->Profile().Save();
    }
    unlockRecorder->RecordUnlockStatistic(unlockable->StatisticValue());
    unlockRecorder->RecordUnlockedItem(unlockable->ItemId());
    done = true;
    session->ResumePlayLoop();
}

} // namespace Ostrane::Kavi7::Editing

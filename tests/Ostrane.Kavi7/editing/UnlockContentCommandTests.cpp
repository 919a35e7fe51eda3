/*
 * Follows UnlockContentCommand from the unlock through the reveal and the toast to the work done
 * when the toast closes. The fakes for session, recorder and toasts write into one log, so a
 * single comparison checks both the calls and their order. RecordingToasts keeps the close
 * callback, which lets a test choose when the toast closes, or close it after the command is gone.
 * The unlock tracker is the real one, working on a fake save service.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/UnlockTracker.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/editing/ISessionControls.h"
#include "Ostrane.Kavi7/editing/UnlockContentCommand.h"
#include "Ostrane.Kavi7/screens/IToastNotifier.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Log = std::vector<std::string>;

// Returns the same id as item and as variant, so a test chooses by kind alone which of the two is
// unlocked.
class Unlockable final : public IUnlockable {
public:
    Unlockable(int kind, std::string id) : kind(kind), id(std::move(id)) {}
    bool HasAsset() const override { return asset; }
    int Kind() const override { return kind; }
    std::string ItemId() const override { return id; }
    std::string VariantId() const override { return id; }
    int StatisticValue() const override { return 7; }
    int kind;
    std::string id;
    // Set to false for content whose asset is gone.
    bool asset = true;
};

// Plays two roles at once, session controls and unlock recorder, so that calls to either land in
// the same log in order.
class RecordingSession final : public ISessionControls, public IUnlockRecorder {
public:
    explicit RecordingSession(Log& log) : log(log) {}
    void SetPaused(bool, bool) override { log.push_back("paused"); }
    void ResumePlayLoop() override { log.push_back("resume"); }
    void StartReveal() override { log.push_back("reveal"); }
    void RecordUnlockStatistic(int value) override { log.push_back("statistic(" + std::to_string(value) + ")"); }
    void RecordUnlockedItem(const std::string& item) override { log.push_back("item(" + item + ")"); }
    Log& log;
};

class RecordingToasts final : public Screens::IToastNotifier {
public:
    explicit RecordingToasts(Log& log) : log(log) {}
    void ShowUnlock(const IUnlockable& unlockable, std::function<void()> closed) override {
        // Throws before logging or storing the callback, so a failed toast leaves neither an entry
        // nor anything to close.
        if (failing) {
            throw std::runtime_error("no toast prefab");
        }
        log.push_back("toast(" + unlockable.ItemId() + ")");
        close = std::move(closed);
    }
    Log& log;
    // Empty until a toast has been shown; calling it before that would throw
    // std::bad_function_call.
    std::function<void()> close;
    bool failing = false;
};

class UnlockContentCommandTest : public ::testing::Test {
protected:
    static std::vector<std::shared_ptr<City::ItemDefinition>> Items() {
        auto item = std::make_shared<City::ItemDefinition>();
        item->identifier = "fountain";
        item->requiresUnlock = true;
        // The item has to start locked, or the command would find it unlocked already and show no
        // toast.
        item->ResetLock();
        return {item};
    }

    std::unique_ptr<UnlockContentCommand> Make(std::shared_ptr<const IUnlockable> unlockable, bool saveProfile) {
        // The session is passed twice, once as the session controls and once as the recorder.
        return std::make_unique<UnlockContentCommand>(session, toasts, save, tracker, session, std::move(unlockable),
                                                      saveProfile);
    }

    // The order of these members matters: the session and the toasts are built with a reference to
    // the log, and the tracker with the save service.
    Log log;
    RecordingSession session{log};
    RecordingToasts toasts{log};
    Fakes::FakeSaveService save;
    App::UnlockTracker tracker{Items(), save};
};

TEST_F(UnlockContentCommandTest, UnlocksShowsTheToastAndResumesWhenItCloses) {
    for (const bool saveProfile : {true, false}) {
        SCOPED_TRACE(saveProfile);
        log.clear();
        const int savesBefore = save.profile.saves;
        // The first round unlocks an item and saves the profile, the second unlocks a variant
        // without saving. They share one tracker, so the ids differ.
        const int kind = saveProfile ? IUnlockable::ItemKind : IUnlockable::VariantKind;
        const std::string id = saveProfile ? "fountain" : "fountain_blue";
        auto step = Make(std::make_shared<Unlockable>(kind, id), saveProfile);
        step->Execute();
        // The command counts as done while the toast is still open. The statistic, the recorded
        // item and the resume wait for the close callback.
        EXPECT_TRUE(step->IsDone());
        EXPECT_TRUE(saveProfile ? tracker.IsItemUnlocked(id) : tracker.IsVariantUnlocked(id));
        EXPECT_EQ(log, (Log{"reveal", "toast(" + id + ")"}));
        toasts.close();
        EXPECT_EQ(log, (Log{"reveal", "toast(" + id + ")", "statistic(7)", "item(" + id + ")", "resume"}));
        // Compared with the count at the start of the round, because the save service is shared by
        // both rounds.
        EXPECT_EQ(save.profile.saves, savesBefore + (saveProfile ? 1 : 0));
    }
}

// Covers three ways of having nothing to do: the item is unlocked already, its asset is gone, or
// there is no unlockable at all. The empty log shows that the reveal is skipped too, not just the
// toast.
TEST_F(UnlockContentCommandTest, SomethingAlreadyUnlockedOrGoneIsDoneAtOnceWithoutToast) {
    tracker.UnlockItem("fountain");
    auto known = Make(std::make_shared<Unlockable>(IUnlockable::ItemKind, "fountain"), true);
    known->Execute();
    auto gone = std::make_shared<Unlockable>(IUnlockable::ItemKind, "fountain");
    gone->asset = false;
    auto missing = Make(gone, true);
    missing->Execute();
    auto none = Make(nullptr, true);
    none->Execute();
    EXPECT_TRUE(known->IsDone());
    EXPECT_TRUE(missing->IsDone());
    EXPECT_TRUE(none->IsDone());
    EXPECT_TRUE(log.empty());
}

TEST_F(UnlockContentCommandTest, AnUnknownKindThrowsAndAFailingToastIsLoggedAndStillDone) {
    // Kind 2 is neither an item nor a variant. The exception leaves Execute, and the tracker stays
    // unchanged.
    auto odd = Make(std::make_shared<Unlockable>(2, "fountain"), false);
    EXPECT_THROW(odd->Execute(), Engine::ArgumentOutOfRangeException);
    EXPECT_FALSE(tracker.IsItemUnlocked("fountain"));

    toasts.failing = true;
    Engine::LogCapture capture;
    auto step = Make(std::make_shared<Unlockable>(IUnlockable::ItemKind, "fountain"), false);
    // Here the exception from the toast stays inside Execute: it is logged, the unlock made
    // beforehand is kept and the step still finishes, so a missing toast cannot hold up what
    // follows.
    step->Execute();
    EXPECT_TRUE(step->IsDone());
    EXPECT_TRUE(tracker.IsItemUnlocked("fountain"));
    EXPECT_TRUE(capture.Contains(Engine::LogType::Error, "no toast prefab"));
}

TEST_F(UnlockContentCommandTest, AToastClosingAfterTheStepIsGoneDoesNothing) {
    auto step = Make(std::make_shared<Unlockable>(IUnlockable::ItemKind, "fountain"), true);
    step->Execute();
    // The toast still holds the callback after the command is destroyed, so the callback has to
    // notice that its command is gone. The log is cleared next because Execute has already written
    // the reveal and the toast.
    step.reset();
    log.clear();
    toasts.close();
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

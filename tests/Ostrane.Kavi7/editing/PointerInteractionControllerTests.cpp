/*
 * Exercises a stack of interactables of which only the top one is current. Pushing suspends the
 * item below, each Tick pops at most one finished top, and the cursor follows the kind that the
 * current item asks for. Input comes from virtual devices, while the window host, the quick save
 * and the showCursor callback only record what reaches them, so most tests compare whole logs. The
 * config has to be filled before Initialize, which the fixture takes care of.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/PointerInteractionController.h"
#include "Ostrane.Kavi7/screens/IWindowHost.h"
#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/input/Key.h"
#include "tests/Ostrane.Kavi7/fakes/EditingFakes.h"
#include "tests/Ostrane.Kavi7/fakes/FakeServices.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Ostran::Core::CursorKind;

// Records the open state and the menu calls in order; SelectWindow leaves no trace. The queries
// report no event system and no open window throughout.
class RecordingWindowHost final : public Screens::IWindowHost {
public:
    Engine::EventSystem* GetEventSystem() override { return nullptr; }
    bool IsAnyWindowOpen() override { return false; }
    void SelectWindow(int) override {}
    void SetWindowOpen(bool open) override { log.push_back(open ? "open" : "closed"); }
    void ToggleMenu() override { log.push_back("menu"); }
    std::vector<std::string> log;
};

class CountingQuickSave final : public IQuickSave {
public:
    void QuickSave() override { ++saves; }
    int saves = 0;
};

class PointerInteractionControllerTest : public Fakes::EditingInputTest {
protected:
    // The controller member is built while config is still empty, so Initialize must come last,
    // after the textures, actions and callback are in place.
    void SetUp() override {
        EditingInputTest::SetUp();
        for (int i = 0; i < 5; ++i) {
            // The images are told apart by address, not by content, so five equal 2 × 2 textures
            // are enough.
            textures.push_back(std::make_unique<Engine::Texture2D>(2, 2));
            config.cursorTextures[static_cast<size_t>(i)] = textures.back();
        }
        config.interactableAction = Engine::InputActionReference(&Button("<Keyboard>/space"));
        config.windowServiceAction = Engine::InputActionReference(&Button("<Keyboard>/escape"));
        config.saveServiceAction = Engine::InputActionReference(&Button("<Keyboard>/f5"));
        config.pointerPositionAction = Engine::InputActionReference(&PointerPosition());
        // Stores an index instead of a pointer, which keeps the expected sequences readable: entry
        // i of the config is logged as i + 1.
        config.showCursor = [this](const Engine::Texture2D* texture) { shown.push_back(TextureIndex(texture)); };
        controller.Initialize();
    }

    // 0 for the system cursor, 1..5 for the configured images.
    int TextureIndex(const Engine::Texture2D* texture) const {
        for (size_t i = 0; i < textures.size(); ++i) {
            if (textures[i].get() == texture) {
                return static_cast<int>(i) + 1;
            }
        }
        // A texture that is neither null nor one of the five gives -1, which no test expects, so a
        // wrong image cannot pass for the system cursor.
        return texture == nullptr ? 0 : -1;
    }

    // The tick runs while the press is fresh, and the release gets a frame of its own without a
    // tick. Without that last frame a second tap of the same key, as with Escape below, would not
    // be a new press.
    void Tap(Engine::Key key) {
        Engine::VirtualInput::Press(key);
        Frame();
        controller.Tick();
        Engine::VirtualInput::Release(key);
        Frame();
    }

    std::vector<std::shared_ptr<const Engine::Texture2D>> textures;
    PointerInteractionControllerConfig config;
    RecordingWindowHost windows;
    Fakes::FakeApplication application;
    CountingQuickSave quickSave;
    // Declared after the config, window host, application and quick save it is given, so those are
    // destroyed later than the controller.
    PointerInteractionController controller{config, windows, application, &quickSave};
    std::vector<int> shown;
    std::vector<std::string> log;
};

TEST_F(PointerInteractionControllerTest, AFinishedTopIsPoppedOnTheNextTickAndTheOneBelowResumesWithItsCursor) {
    Fakes::LoggingInteractable a("A", log);
    Fakes::LoggingInteractable b("B", log);
    a.cursor = CursorKind::Grab;
    b.cursor = CursorKind::Move;
    controller.Push(&a);
    controller.Push(&b);
    EXPECT_EQ(log, (std::vector<std::string>{"A.suspend"}));
    // Both pushes apply their cursor at once, without a tick: 2 for Grab, then 3 for Move.
    EXPECT_EQ(shown, (std::vector<int>{2, 3}));
    // Setting the flag does nothing by itself; the next tick notices it, pops B, resumes A and
    // shows 2 again. The host hears a single "closed" in the whole run.
    b.finished = true;
    controller.Tick();
    EXPECT_EQ(controller.Current(), &a);
    EXPECT_EQ(log.back(), "A.resume");
    EXPECT_EQ(windows.log, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(shown.back(), 2);
}

TEST_F(PointerInteractionControllerTest, FinishedItemsUnwindOnePerTick) {
    Fakes::LoggingInteractable a("A", log);
    Fakes::LoggingInteractable b("B", log);
    Fakes::LoggingInteractable c("C", log);
    controller.Push(&a);
    controller.Push(&b);
    controller.Push(&c);
    // A finished item in the middle waits until it is on top: the first tick removes C and leaves
    // the finished B current, and the second removes B.
    b.finished = true;
    c.finished = true;
    controller.Tick();
    EXPECT_EQ(controller.Current(), &b);
    controller.Tick();
    EXPECT_EQ(controller.Current(), &a);
    // The current item does not count as covered, so a stack of one gives 0.
    EXPECT_EQ(controller.CoveredCount(), 0);
    a.finished = true;
    controller.Tick();
    EXPECT_EQ(controller.Current(), nullptr);
}

TEST_F(PointerInteractionControllerTest, TheCursorChangesOnlyWhenTheKindDoes) {
    Fakes::LoggingInteractable a("A", log);
    a.cursor = CursorKind::Paint;
    controller.Push(&a);
    // The push has already shown 5, so five ticks with an unchanged kind must add nothing.
    for (int i = 0; i < 5; ++i) {
        controller.Tick();
    }
    EXPECT_EQ(shown, (std::vector<int>{5}));
    // The system cursor is shown by passing a null texture, logged as 0, and again only once over
    // two ticks.
    a.cursor = CursorKind::System;
    controller.Tick();
    controller.Tick();
    EXPECT_EQ(shown, (std::vector<int>{5, 0}));
}

TEST_F(PointerInteractionControllerTest, ABadCursorKindIsRejectedEveryTimeAndChangesNothing) {
    Fakes::LoggingInteractable a("A", log);
    a.cursor = CursorKind::Grab;
    controller.Push(&a);
    // With the system cursor and five images, 6 and -1 lie just outside the range on either side.
    // Each tick throws without calling showCursor or changing the applied kind, so Grab stays in
    // force, and 6 is refused again on its second try.
    for (const int bad : {6, -1, 6}) {
        SCOPED_TRACE(bad);
        a.cursor = static_cast<CursorKind>(bad);
        EXPECT_THROW(controller.Tick(), Engine::ArgumentOutOfRangeException);
        EXPECT_EQ(controller.AppliedCursor(), CursorKind::Grab);
    }
    EXPECT_EQ(shown, (std::vector<int>{2}));
}

TEST_F(PointerInteractionControllerTest, PushingNothingIsAnArgumentError) {
    EXPECT_THROW(controller.Push(nullptr), Engine::ArgumentNullException);
    EXPECT_EQ(controller.Current(), nullptr);
    controller.Tick(); // still a working, empty stack
}

TEST_F(PointerInteractionControllerTest, ClearShowsTheSystemCursorAtOnce) {
    Fakes::LoggingInteractable a("A", log);
    a.cursor = CursorKind::Rotate;
    controller.Push(&a);
    controller.Clear();
    // The 0 arrives before any tick; the tick below finds the system cursor already applied and
    // adds no third entry.
    EXPECT_EQ(shown, (std::vector<int>{4, 0}));
    EXPECT_EQ(controller.Current(), nullptr);
    controller.Tick();
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(PointerInteractionControllerTest, KeysReachTheTopItemTheMenuAndTheSaveService) {
    Fakes::LoggingInteractable a("A", log);
    controller.Push(&a);
    Tap(Engine::Key::Space);
    EXPECT_EQ(log, (std::vector<std::string>{"A.interact"}));
    // Escape reaches the menu only when the top item leaves it free: the first tap, with
    // allowsSecondary at its default, opens none and the second does, hence one menu from two
    // taps.
    Tap(Engine::Key::Escape);
    a.allowsSecondary = false;
    Tap(Engine::Key::Escape);
    EXPECT_EQ(windows.log, (std::vector<std::string>{"menu"}));
    Tap(Engine::Key::F5);
    EXPECT_EQ(quickSave.saves, 1);
}

TEST_F(PointerInteractionControllerTest, PointerPositionFollowsTheMouseAndHoldsWhileItRests) {
    Engine::VirtualInput::MoveMouseTo({120, 80});
    Frame();
    EXPECT_EQ(controller.GetPointerPosition(), Engine::Vector2(120, 80));
    // This frame brings no mouse movement; the position must be held and not fall back to zero.
    Frame();
    EXPECT_EQ(controller.GetPointerPosition(), Engine::Vector2(120, 80));
}

// An odd size loses its half pixel: 1919 / 2 gives 959, not 959.5, and 1079 / 2 gives 539.
TEST(PointerInteractionController, WarpTargetHalvesWithIntegerDivision) {
    EXPECT_EQ(PointerInteractionController::ScreenCentre(1919, 1079), Engine::Vector2(959, 539));
    EXPECT_EQ(PointerInteractionController::ScreenCentre(1280, 720), Engine::Vector2(640, 360));
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

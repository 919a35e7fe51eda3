/*
 * Checks how the dispatcher shares hovered parts between two real sub-tools: the highlighter in
 * the build mode and mode 4, the remover in the parts mode. Both sub-tools, the dispatcher and the
 * popup hang on the same controller, so changing its edit mode redirects the next hit. Hits go
 * straight into OnPointer(), and the result is read from the part each sub-tool holds and from
 * whether the popup is shown.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/editing/ClickEditToolA.h"
#include "Ostrane.Kavi7/editing/HoverHighlighter.h"
#include "Ostrane.Kavi7/editing/PartHoverDispatcher.h"
#include "Ostrane.Kavi7/screens/IWorldAnchoredPopup.h"
#include "engine/render/effects/Disc.h"
#include "tests/Ostrane.Kavi7/fakes/ToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

class PartHoverDispatcherTest : public Fakes::ToolRig {
protected:
    void SetUp() override {
        ToolRig::SetUp();
        Engine::GameObject& shown = *Engine::GameObject::Create("Highlighter");
        highlighter = shown.AddComponent<HoverHighlighter>();
        highlighter->Init({Engine::GameObject::Create("Ghost", &shown.transform())->AddComponent<Engine::MeshFilter>(),
                           nullptr, controller, &popup, Engine::Color::white});
        Engine::GameObject& removing = *Engine::GameObject::Create("Remover");
        auto* disc = Engine::GameObject::Create("Disc", &removing.transform())->AddComponent<Engine::Disc>();
        remover = removing.AddComponent<ClickEditToolA>();
        // One disc fills both disc slots, since no test here looks at them separately.
        remover->Init({{1, 0, 0, 1},
                       disc,
                       disc,
                       "attach",
                       "click",
                       nullptr,
                       controller,
                       &container.Resolve<RemovePartCommand::Factory>(),
                       &cues});
        // Comes last because it takes both sub-tools, already initialised. The highlighter is the
        // current one before any hover.
        dispatcher = Engine::GameObject::Create("Parts")->AddComponent<PartHoverDispatcher>();
        dispatcher->Init({highlighter, remover, controller, &popup});
    }

    // Passes the same hit as both arguments and runs no frame, so whatever a test sees afterwards
    // happened within this one call.
    void Hover(City::BuildingPart& part) {
        const PointerHit hit(&part.gameObject(), part.Position(), Engine::Vector3::up, false);
        dispatcher->OnPointer(hit, hit);
    }

    Screens::StandInWorldAnchoredPopup popup;
    HoverHighlighter* highlighter = nullptr;
    ClickEditToolA* remover = nullptr;
    PartHoverDispatcher* dispatcher = nullptr;
};

TEST_F(PartHoverDispatcherTest, TheHighlighterShowsEachHoveredPartOutsideThePartsMode) {
    City::BuildingPart& first = MakePart({1, 0, 1});
    City::BuildingPart& second = MakePart({5, 0, -3});
    EXPECT_EQ(dispatcher->CurrentTool(), highlighter) << "the first sub-tool";
    // The second round begins with the second part still shown, so hovering the first is a real
    // change there too.
    for (const int mode : {EditMode::Build, EditMode::Mode4}) {
        SCOPED_TRACE(mode);
        controller->SetEditMode(mode);
        Hover(first);
        EXPECT_EQ(highlighter->shownPart(), &first);
        Hover(second);
        EXPECT_EQ(highlighter->shownPart(), &second);
        EXPECT_EQ(dispatcher->Position(), Engine::Vector3(5, 0, -3));
        EXPECT_TRUE(popup.shown());
    }
}

TEST_F(PartHoverDispatcherTest, InThePartsModeANewPartReachesTheRemoverInTheSameFrame) {
    controller->SetEditMode(EditMode::Parts);
    City::BuildingPart& first = MakePart({1, 0, 1});
    City::BuildingPart& second = MakePart({5, 0, -3});
    // A single call both switches to the remover and gives it the part; were the switch to use up
    // the hit, the remover would still hold nothing here.
    Hover(first);
    EXPECT_EQ(dispatcher->CurrentTool(), remover);
    EXPECT_EQ(remover->part(), &first);
    EXPECT_EQ(highlighter->shownPart(), nullptr) << "the highlighter was left";
    EXPECT_FALSE(popup.shown());
    Hover(second);
    EXPECT_EQ(remover->part(), &second);

    Press();
    Hover(second);
    // The log holds exactly one entry, so the hovers before the press removed nothing.
    EXPECT_EQ(city.log, (std::vector<std::string>{"removePart"}));
    EXPECT_EQ(dispatcher->GetCursor(), Ostran::Core::CursorKind::Rotate);
}

// Neither a foreign object nor an empty hit clears the highlight; the last part stays shown until
// another part is hovered or the dispatcher is left.
TEST_F(PartHoverDispatcherTest, ObjectsThatAreNoPartChangeNothing) {
    City::BuildingPart& part = MakePart({1, 0, 1});
    Hover(part);
    Engine::GameObject& other = *Engine::GameObject::Create("Other");
    const PointerHit hit(&other, {7, 0, 7}, Engine::Vector3::up, false);
    dispatcher->OnPointer(hit, hit);
    EXPECT_EQ(highlighter->shownPart(), &part);
    dispatcher->OnPointer({}, {});
    EXPECT_EQ(highlighter->shownPart(), &part);
    // Leaving drops the current sub-tool and closes the popup that the highlighter had opened.
    dispatcher->OnExit(nullptr);
    EXPECT_EQ(dispatcher->CurrentTool(), nullptr);
    EXPECT_FALSE(popup.shown());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

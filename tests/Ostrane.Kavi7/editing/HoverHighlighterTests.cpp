/*
 * Two fixtures drive the hover highlighter. The first gives it parts directly and checks clicks,
 * the shown part and the calls to a recording popup; a click needs a press and a release that were
 * both seen, less than a quarter unit apart. The second goes through the part dispatcher, which
 * passes the hovered part to the highlighter, which in turn brings in the rotate tool for parts
 * that can turn. There a turn in progress keeps the whole chain from being released.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/AttachSocket.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"
#include "Ostrane.Kavi7/city/RotatablePart.h"
#include "Ostrane.Kavi7/editing/HoverHighlighter.h"
#include "Ostrane.Kavi7/editing/PartHoverDispatcher.h"
#include "Ostrane.Kavi7/editing/RotateToolA.h"
#include "Ostrane.Kavi7/screens/IWorldAnchoredPopup.h"
#include "engine/physics/BoxCollider.h"
#include "tests/Ostrane.Kavi7/fakes/BuildingToolRig.h"
#include "tests/Ostrane.Kavi7/fakes/ToolRig.h"

namespace Ostrane::Kavi7::Editing {
namespace {

using Engine::MouseButtonId;
using Log = std::vector<std::string>;

// Logs what the highlighter asks of the popup: "show(first|second)", "hide"; counts position updates.
class RecordingPopup final : public Screens::IWorldAnchoredPopup {
public:
    // Writes one entry per call, so showing the same part twice by mistake would be visible. The
    // bounds and the colour are ignored.
    void Show(const Engine::Bounds&, const Screens::PopupContent& content, int mode, Engine::Color) override {
        log.push_back("show(" + content.first + "|" + content.second + ")");
        lastMode = mode;
    }
    void Hide() override { log.push_back("hide"); }
    // Only counted, so that following a part does not fill the log of shows and hides.
    void UpdatePosition(const Engine::Bounds&) override { ++updates; }
    std::vector<std::string> log;
    // Stays at -1 until the first Show, which tells "not shown yet" from a mode that was passed
    // in.
    int lastMode = -1;
    int updates = 0;
};

// A highlighter over parts with both option actions; the secondary (right) and tertiary (middle) mouse
// buttons click them.
class HoverHighlighterTest : public Fakes::ToolRig {
protected:
    void SetUp() override {
        ToolRig::SetUp();
        Engine::GameObject& root = *Engine::GameObject::Create("Highlighter");
        ghost = Engine::GameObject::Create("Ghost", &root.transform())->AddComponent<Engine::MeshFilter>();
        highlighter = root.AddComponent<HoverHighlighter>();
        // The null is the place of the rotate tool, which the second fixture fills in. Here the
        // highlighter has to work without a sub-tool.
        highlighter->Init({ghost, nullptr, controller, &popup, Engine::Color(0, 1, 1, 1)});
    }

    // Both handlers write to the fixture's log, so it shows which option ran and in what order.
    City::BuildingPart& PartWithOptions(Engine::Vector3 at = {2, 0, 2}) {
        City::BuildingPart& part = MakePart(at);
        (void)part.PrimaryActionRequested.Add([this] { log.push_back("optionA"); });
        (void)part.SecondaryActionRequested.Add([this] { log.push_back("optionB"); });
        return part;
    }
    // One frame of the highlighter with the pointer's masked hit at `point`.
    void Point(Engine::Vector3 point) { highlighter->OnPointer({}, PointerHit(nullptr, point, {}, false)); }
    void PressAt(MouseButtonId button, Engine::Vector3 point) {
        Press(button);
        Point(point);
    }
    void ReleaseAt(MouseButtonId button, Engine::Vector3 point) {
        Release(button);
        Point(point);
    }

    RecordingPopup popup;
    Engine::MeshFilter* ghost = nullptr;
    HoverHighlighter* highlighter = nullptr;
    std::vector<std::string> log;
};

TEST_F(HoverHighlighterTest, AShortClickRunsTheOptionOfItsButton) {
    struct Case {
        const char* what;
        MouseButtonId button;
        float moved;
        std::vector<std::string> expected;
    };
    // The limit itself is no longer a click: from x = 1 a release at 1.2499 runs the option, and
    // one at 1.25 does not.
    const std::vector<Case> cases{
        {"secondary, still", MouseButtonId::Right, 0.f, {"optionA"}},
        {"secondary, just short", MouseButtonId::Right, 0.2499f, {"optionA"}},
        {"secondary, moved", MouseButtonId::Right, 0.25f, {}},
        {"tertiary, just short", MouseButtonId::Middle, 0.2499f, {"optionB"}},
        {"tertiary, moved", MouseButtonId::Middle, 0.3f, {}},
    };
    highlighter->OnEnter(nullptr);
    highlighter->Show(PartWithOptions());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same part stays shown for all cases, so the log is emptied to leave only this case's
        // option.
        log.clear();
        PressAt(c.button, {1, 0, 1});
        ReleaseAt(c.button, {1 + c.moved, 0, 1});
        EXPECT_EQ(log, c.expected);
    }
}

// A release the highlighter never saw the press of (the press landed elsewhere) is no click, also not
// right where the last click was.
TEST_F(HoverHighlighterTest, AReleaseWithoutItsOwnPressRunsNothing) {
    highlighter->OnEnter(nullptr);
    highlighter->Show(PartWithOptions());
    Press(MouseButtonId::Right); // not seen by the highlighter
    // The origin is chosen because a press point that simply started at zero would match it
    // exactly and run the option.
    ReleaseAt(MouseButtonId::Right, {0, 0, 0});
    EXPECT_TRUE(log.empty()) << "no press point before the first press";

    PressAt(MouseButtonId::Right, {1, 0, 1});
    ReleaseAt(MouseButtonId::Right, {1, 0, 1});
    Press(MouseButtonId::Middle); // not seen either
    // The release is exactly where the last click was, so a press point kept from that click would
    // be at distance 0 and would wrongly run optionB.
    ReleaseAt(MouseButtonId::Middle, {1, 0, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"optionA"})) << "the click used up its press point";
}

TEST_F(HoverHighlighterTest, AnOptionThatRemovesThePartHidesThePopupAndSkipsTheOtherOption) {
    City::BuildingPart& part = PartWithOptions();
    (void)part.PrimaryActionRequested.Add([&part] { part.SetRemoved(true); });
    highlighter->OnEnter(nullptr);
    highlighter->Show(part);
    // Drops the entry made by Show, so the "hide" checked below can only come from the removal.
    popup.log.clear();
    // Both buttons go down before a single Frame, and later come up the same way, so one OnPointer
    // call meets both releases. Only then can the first option take the part away before the
    // second is due.
    Engine::VirtualInput::Press(MouseButtonId::Right);
    Engine::VirtualInput::Press(MouseButtonId::Middle);
    Frame();
    Point({1, 0, 1});
    Engine::VirtualInput::Release(MouseButtonId::Right);
    Engine::VirtualInput::Release(MouseButtonId::Middle);
    Frame();
    Point({1, 0, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"optionA"}));
    EXPECT_EQ(popup.log, (std::vector<std::string>{"hide"}));
    EXPECT_EQ(highlighter->shownPart(), nullptr);
}

TEST_F(HoverHighlighterTest, ShowsEachNewPartOnceAndFollowsIt) {
    City::BuildingPart& first = PartWithOptions({2, 0, 2});
    City::BuildingPart& plain = MakePart({-4, 0, 1});
    highlighter->OnEnter(nullptr);
    highlighter->Show(first);
    // Repeats the part that is already shown; the popup must not be opened again.
    highlighter->Show(first);
    EXPECT_EQ(popup.log, (std::vector<std::string>{"show(|)"}));
    EXPECT_EQ(popup.lastMode, HoverHighlighter::PopupMode);
    // The ghost uses the mesh from the shown part's own socket settings, not a copy of its own.
    EXPECT_EQ(ghost->sharedMesh(), first.socket()->settings().mesh->sharedMesh());
    highlighter->Show(plain);
    EXPECT_EQ(highlighter->Position(), Engine::Vector3(-4, 0, 1));
    // The part moves without telling the highlighter. The next pointer frame picks up the new
    // position and updates the popup once; the count of 1 also shows that the earlier Show calls
    // made no updates.
    plain.transform().SetPosition({-4, 3, 1});
    Point({});
    EXPECT_EQ(highlighter->Position(), Engine::Vector3(-4, 3, 1));
    EXPECT_EQ(popup.updates, 1);
    highlighter->OnExit(nullptr);
    EXPECT_EQ(highlighter->shownPart(), nullptr);
    EXPECT_EQ(popup.log.back(), "hide");
    EXPECT_FALSE(highlighter->gameObject().activeSelf());
}

// The highlighter with the real part rotate tool, behind the part dispatcher, in mode 4: a turnable sign
// and a crate that cannot turn, seen by a camera at (3, 4, -7) looking along +z.
class HoverHighlighterRotateTest : public Fakes::BuildingToolTest {
protected:
    void SetUp() override {
        BuildingToolTest::SetUp();
        camera->transform().SetPositionAndRotation({3, 4, -7}, Engine::Quaternion::identity);
        // Both prefabs must be registered before Spawn, which refers to them by path.
        RegisterPart("Parts/sign", true);
        RegisterPart("Parts/crate", false);
        sign = &Spawn("Parts/sign", {3, 0, 3});
        crate = &Spawn("Parts/crate", {-2, 0, 6});
        // The objects are made from the inside out, because each is passed to the next: the rotate
        // tool to the highlighter, then the highlighter to the dispatcher.
        rotate = Engine::GameObject::Create("RotatePart")->AddComponent<RotateToolA>();
        rotate->Setup(Services(), &container.Resolve<RotateObjectCommand::Factory>());
        highlighter = Engine::GameObject::Create("Highlighter")->AddComponent<HoverHighlighter>();
        highlighter->Init({nullptr, rotate, controller, &popup, Engine::Color::white});
        dispatcher = Engine::GameObject::Create("Parts")->AddComponent<PartHoverDispatcher>();
        dispatcher->Init({highlighter, nullptr, controller, &popup});
        controller->SetEditMode(EditMode::Mode4);
        Frame();
    }

    // Registers a builder that runs when a part is spawned, after this call has returned, so the
    // arguments it needs are captured by value.
    static void RegisterPart(const std::string& id, bool rotatable) {
        Fakes::FakeCityWorld::RegisterPrefab(id, [rotatable](Engine::GameObject& root) {
            auto* socket = root.AddComponent<City::AttachSocket>();
            auto* box = root.AddComponent<Engine::BoxCollider>();
            box->SetSize({2.f, 1.f, 4.f});
            City::AttachSocket::Settings settings;
            settings.collider = Engine::Ref<Engine::Collider>(box);
            socket->SetSettings(settings);
            // The two prefabs differ only in this component. Without it the part cannot turn, and
            // the highlighter does not bring in the rotate tool. The anchor is a child 3 above the
            // root, so it moves along with the part.
            if (rotatable) {
                Engine::GameObject* anchor = Engine::GameObject::Create("anchor", &root.transform());
                anchor->transform().SetLocalPosition({0.f, 3.f, 0.f});
                root.AddComponent<City::RotatablePart>()->SetSettings(
                    {Engine::Ref<Engine::Transform>(&root.transform()),
                     Engine::Ref<Engine::Transform>(&anchor->transform())});
            }
        });
    }
    // Spawns from a record with no rotation, so a later turn is measured from zero. The part is
    // also entered by hand in the fake city's list.
    City::BuildingPart& Spawn(const std::string& prefab, Engine::Vector3 at) {
        auto definition = std::make_shared<City::ItemDefinition>();
        definition->prefabPath = prefab;
        auto record = std::make_shared<City::PlacedItemRecord>(at, Engine::Quaternion::identity, definition);
        City::BuildingPart& spawned = *world.SpawnPart(record, false);
        city.parts.emplace_back(&spawned);
        return spawned;
    }
    // One frame with the pointer dx to the side of the sign's pivot; over the sign or over nothing.
    void Step(float dx, bool overSign) {
        // The pointer position and the hit are set independently, so the pointer can be moved to
        // the side of the pivot while the dispatcher is told that nothing is under it.
        PointAt(sign->GetComponentInChildren<City::RotatablePart>()->GetPosition() + Engine::Vector3{dx, 0, 0});
        Frame();
        const PointerHit hit = overSign ? PointerHit(&sign->gameObject(), sign->Position(), {}, false) : PointerHit{};
        dispatcher->OnPointer(hit, hit);
    }
    // Only changes what is hovered: the pointer stays where it is and no frame is advanced.
    void Hover(City::BuildingPart& part) {
        const PointerHit hit(&part.gameObject(), part.Position(), Engine::Vector3::up, false);
        dispatcher->OnPointer(hit, hit);
    }

    Screens::StandInWorldAnchoredPopup popup;
    City::BuildingPart* sign = nullptr;
    City::BuildingPart* crate = nullptr;
    RotateToolA* rotate = nullptr;
    HoverHighlighter* highlighter = nullptr;
    PartHoverDispatcher* dispatcher = nullptr;
};

TEST_F(HoverHighlighterRotateTest, APartThatCannotTurnLetsTheRotateToolGo) {
    Hover(*sign);
    // Checked first, because the release below proves nothing unless the rotate tool was really on
    // the sign.
    ASSERT_EQ(highlighter->CurrentTool(), rotate);
    EXPECT_EQ(rotate->part(), sign);
    Hover(*crate);
    EXPECT_EQ(highlighter->shownPart(), crate);
    // Showing a new part is not enough: the tool also has to drop the sign and switch its object
    // off, or its gizmo would stay there beside the crate.
    EXPECT_EQ(highlighter->CurrentTool(), nullptr);
    EXPECT_EQ(rotate->part(), nullptr) << "no gizmo left on the sign";
    EXPECT_FALSE(rotate->gameObject().activeSelf());
}

TEST_F(HoverHighlighterRotateTest, ATurnLetGoOfOverEmptySpaceStillBecomesAnEdit) {
    Hover(*sign);
    Press();
    Step(0.f, true);
    Step(5.f, true);
    Step(10.f, false); // the pointer slides off the sign while turning
    // The hit is empty now, but the turn is still running. If the dispatcher could be released
    // here, the edit would be lost before the button comes up.
    ASSERT_FALSE(dispatcher->CanRelease());
    Release();
    Step(10.f, false);
    // The pointer went from 0 to 10 along +x and the recorded turn is -10, so the sign is
    // opposite. The frames in between leave no entries of their own.
    EXPECT_EQ(city.log, (Log{"rotatePart(-10)"}));
    EXPECT_EQ(history->UndoCount(), 1);
    // The release frame stores the edit, and one more frame with the button up is run before the
    // dispatcher must be free.
    Step(10.f, false);
    EXPECT_TRUE(dispatcher->CanRelease());
}

} // namespace
} // namespace Ostrane::Kavi7::Editing

/*
 * Drives the event system with a scripted pointer and checks which objects receive which events,
 * and in what order. A test places images on a raycast canvas, moves or presses the input, and
 * calls Frame so that the input is turned into events. Recorder components append what they
 * receive to one shared log, which SetUp clears and Take empties between checks. NamesAt bypasses
 * the input and asks for raycast hits directly, so the tests using it bring the canvases up to
 * date themselves.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Destroy.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine {
namespace {

// One log for all recorders, so the order of events across different objects can be compared. It
// outlives each test.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Logs "name event" for every pointer event it gets.
class Recorder final : public Behaviour,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IScrollHandler {
public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin drag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end drag"); }
    // The delta is cut to a whole number so the entry reads "scroll -2" and not a string of
    // decimals.
    void OnScroll(PointerEventData& data) override { Note("scroll " + std::to_string(int(data.scrollDelta.y))); }

private:
    void Note(const std::string& what) const { Log().push_back(gameObject().name() + " " + what); }
};

class EventSystemTest : public UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        // Without this, entries left by the previous test would show up in the first Take.
        Log().clear();
    }
    // An image with a recorder, `size` at `position` from the parent's centre.
    Image* Target(const std::string& name, Component& parent, Vector2 size, Vector2 position) {
        // Objects made with plain Make have no Recorder, so they can be hit without leaving
        // entries in the log.
        auto* image = Make<Image>(name, parent, size, position);
        image->gameObject().AddComponent<Recorder>();
        return image;
    }
    // Hands over the entries since the last call and empties the log, so a test can also call it
    // just to discard setup events.
    std::vector<std::string> Take() {
        std::vector<std::string> taken = Log();
        Log().clear();
        return taken;
    }
    // Names come back in hit order, front object first.
    std::vector<std::string> NamesAt(Vector2 position) {
        PointerEventData data;
        data.position = position;
        std::vector<RaycastResult> hits;
        events->RaycastAll(data, hits);
        std::vector<std::string> names;
        for (const RaycastResult& hit : hits) {
            names.push_back(hit.gameObject.get()->name());
        }
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(EventSystemTest, RaycastOrderFollowsSortOrderThenDrawingOrder) {
    // The canvas with sort order 5 wins outright. Within it, a child is above its parent and a
    // later sibling above both; between the two canvases at 0, the later one is in front.
    Canvas* low = MakeRaycastCanvas("low", 0);
    Canvas* high = MakeRaycastCanvas("high", 5);
    Canvas* lowLater = MakeRaycastCanvas("low later", 0);
    Make<Image>("low image", *low, {100, 100});
    Image* parent = Make<Image>("parent", *high, {100, 100});
    Make<Image>("child", *parent, {100, 100});
    Make<Image>("sibling after", *high, {100, 100});
    Make<Image>("low later image", *lowLater, {100, 100});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(NamesAt({400, 300}), (Names{"sibling after", "child", "parent", "low later image", "low image"}));
    // The images are 100 wide around x = 400, so they end at 450 and this point misses them all.
    EXPECT_EQ(NamesAt({460, 300}), Names{});
}

TEST_F(EventSystemTest, RaycastGatesOnTargetGroupsAndRaycasters) {
    Canvas* canvas = MakeRaycastCanvas();
    Make<Image>("shown", *canvas);
    // Each image from here on is shut out by a different gate: its own raycast flag, a group that
    // lets rays pass, a disabled component, and an inactive object.
    Make<Image>("no target", *canvas)->SetRaycastTarget(false);
    Image* passing = Make<Image>("in passing group", *canvas);
    passing->gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    Make<Image>("disabled", *canvas)->SetEnabled(false);
    Make<Image>("inactive", *canvas)->gameObject().SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(NamesAt({400, 300}), Names{"shown"});
    // Switching off the raycaster hides the whole canvas from the pointer, including the image
    // that was hit a moment ago.
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({400, 300}), Names{});
}

// parent (300 wide) holds a (left) and b (right); a holds c.
TEST_F(EventSystemTest, EnterAndExitFollowTheCommonAncestor) {
    Canvas* canvas = MakeRaycastCanvas();
    Image* parent = Target("parent", *canvas, {300, 100}, {0, 0});
    Image* a = Target("a", *parent, {100, 100}, {-100, 0});
    Target("b", *parent, {100, 100}, {100, 0});
    Target("c", *a, {20, 20}, {0, 0});
    struct Step {
        Vector2 position;
        Names events;
    };
    // On screen a spans x 250 to 350, b 450 to 550, and c is a 20 pixel square around (300, 300),
    // so y = 330 passes above c. Enter and exit events run from the innermost object outwards and
    // stop below the common ancestor: going from a to b leaves the parent untouched.
    const Step steps[] = {
        {{260, 330}, {"a enter", "parent enter"}},
        {{500, 330}, {"a exit", "b enter"}},
        {{400, 330}, {}}, // between: only the parent is under the pointer
        {{300, 300}, {"c enter", "a enter"}},
        {{260, 330}, {"c exit"}},
        {{10, 10}, {"a exit", "parent exit"}},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        input->MoveTo(step.position);
        Frame();
        Names got = Take();
        std::erase_if(got, [](const std::string& s) {
            return s.find("enter") == std::string::npos && s.find("exit") == std::string::npos;
        });
        // The trace line has already raised index, so 3 means the third row, where moving from b
        // onto the bare parent gives only an exit.
        if (index == 3) {
            EXPECT_EQ(got, (Names{"b exit"}));
            continue;
        }
        EXPECT_EQ(got, step.events);
    }
}

TEST_F(EventSystemTest, ClickNeedsDownAndUpOnTheSameObject) {
    Canvas* canvas = MakeRaycastCanvas();
    Target("left", *canvas, {100, 100}, {-100, 0});
    Target("right", *canvas, {100, 100}, {100, 0});
    input->MoveTo({300, 300});
    Frame();
    // Throws away the enter event from moving into place.
    Take();
    input->Press();
    Frame();
    input->MoveTo({500, 300});
    Frame();
    input->Release();
    Frame();
    Names got = Take();
    // Entries are counted rather than compared as a whole, because the move also logs enter, exit
    // and drag events. The up event belongs to the object that was pressed, even though the
    // pointer is over the other one by then.
    EXPECT_EQ(std::count(got.begin(), got.end(), "left click"), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), "left up"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "right click"), 0);

    ClickAt({500, 300});
    got = Take();
    // No enter event here, since the pointer was already resting on this object.
    EXPECT_EQ(got, (Names{"right down", "right up", "right click"}));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndEndsOnRelease) {
    Canvas* canvas = MakeRaycastCanvas();
    Target("handle", *canvas, {100, 100}, {0, 0});
    input->MoveTo({400, 300});
    Frame();
    input->Press();
    Frame();
    input->MoveTo({405, 300}); // inside the 10 pixel threshold
    Frame();
    // Now 20 pixels from the press point, so the drag begins, and its first drag event follows in
    // the same frame.
    input->MoveTo({420, 300});
    Frame();
    input->Release();
    Frame();
    // Pressed and dragged on the same object: the release still clicks it.
    EXPECT_EQ(Take(), (Names{"handle enter", "handle down", "handle begin drag", "handle drag", "handle up",
                             "handle click", "handle end drag"}));
}

TEST_F(EventSystemTest, ScrollGoesToTheFirstHandlerUpTheHierarchyAndPointerOverIsKnown) {
    Canvas* canvas = MakeRaycastCanvas();
    Image* list = Target("list", *canvas, {200, 200}, {0, 0});
    Make<Image>("row", *list, {50, 50}); // no recorder: the list takes the wheel
    EXPECT_FALSE(events->IsPointerOverGameObject());
    input->MoveTo({400, 300});
    // Move and wheel arrive in one frame, and the enter event has to come before the scroll.
    input->Scroll({0, -2});
    Frame();
    EXPECT_TRUE(events->IsPointerOverGameObject());
    EXPECT_EQ(Take(), (Names{"list enter", "list scroll -2"}));
    input->MoveTo({10, 10});
    Frame();
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ADisabledModuleSendsNothingAndLetsGo) {
    Canvas* canvas = MakeRaycastCanvas();
    Target("target", *canvas, {100, 100}, {0, 0});
    input->MoveTo({400, 300});
    Frame();
    Take();
    module->SetEnabled(false);
    // No Frame runs in between: disabling the module must itself send the exit for the hovered
    // object.
    EXPECT_EQ(Take(), Names{"target exit"});
    ClickAt({400, 300});
    EXPECT_EQ(Take(), Names{});
}

TEST_F(EventSystemTest, SelectionMovesWithPressesAndDropsOnEmptySpace) {
    Canvas* canvas = MakeRaycastCanvas();
    auto* first = Make<Button>("first", *canvas, {100, 100}, {-100, 0});
    // The button needs a graphic for the pointer to hit.
    first->gameObject().AddComponent<Image>();
    auto* second = Make<Button>("second", *canvas, {100, 100}, {100, 0});
    second->gameObject().AddComponent<Image>();
    int clicks = 0;
    first->onClick().AddListener([&] { ++clicks; });
    ClickAt({300, 300});
    EXPECT_EQ(events->currentSelectedGameObject(), &first->gameObject());
    EXPECT_EQ(clicks, 1);
    ClickAt({500, 300});
    EXPECT_EQ(events->currentSelectedGameObject(), &second->gameObject());
    // Nothing lies under this point, so the press clears the selection instead of keeping the last
    // button.
    ClickAt({10, 10});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    // A button behind a non-interactable group ignores the click.
    first->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    ClickAt({300, 300});
    EXPECT_EQ(clicks, 1);
    // The button's own settings were not touched; the group alone puts it in this state.
    EXPECT_EQ(first->currentSelectionState(), Selectable::SelectionState::Disabled);
}

// Handlers that destroy what the pointer is on (a dialog closing itself on click or on hover).
class SelfDestroyer final : public Behaviour, public IPointerClickHandler, public IPointerEnterHandler {
public:
    bool onEnter = false;
    void OnPointerClick(PointerEventData&) override { DestroyImmediate(&gameObject()); }
    void OnPointerEnter(PointerEventData&) override {
        if (onEnter) {
            // Takes the parent down, and this component with it, while the event is still being
            // delivered. Nothing here may use a member after the call. A root object has no parent
            // and destroys itself instead.
            DestroyImmediate(transform().parent() != nullptr ? &transform().parent()->gameObject() : &gameObject());
        }
    }
};

TEST_F(EventSystemTest, HandlersMayDestroyWhatThePointerIsOn) {
    Canvas* canvas = MakeRaycastCanvas();
    auto* dialog = Make<Image>("dialog", *canvas, {200, 200});
    Make<Image>("close", *dialog, {50, 50})->gameObject().AddComponent<SelfDestroyer>();
    ClickAt({400, 300});
    EXPECT_EQ(GameObject::Find("close"), nullptr);
    // Moves off the dialog, which still exists, before the popup is placed at the same spot.
    input->MoveTo({10, 10});
    Frame();
    Image* popup = Target("popup", *canvas, {200, 200}, {0, 0});
    // The inner object is entered first, so the popup is destroyed before its own enter event is
    // due, and the event system has to cope with a target that vanished midway.
    Make<Image>("trap", *popup, {50, 50})->gameObject().AddComponent<SelfDestroyer>()->onEnter = true;
    input->MoveTo({400, 300});
    Frame();
    EXPECT_EQ(GameObject::Find("popup"), nullptr);
    // One more move and frame after the destruction checks that the pointer no longer counts as
    // being over the removed objects.
    input->MoveTo({10, 10});
    Frame();
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

} // namespace
} // namespace Engine

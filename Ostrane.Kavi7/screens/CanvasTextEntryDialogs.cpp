/*
 * Builds each text-entry dialog as a small tree of scene objects and keeps weak references to its
 * widgets under an id. Open creates the tree, gives the input the keyboard focus and puts one
 * shared Focus on the window stack; Close destroys the tree and drops the entry. Nothing here pops
 * the Focus: the stack asks IsFinished, which turns true when newest finds no live dialog. Because
 * scene objects can disappear without Close, lookups test the references as well as the id.
 */
#include "Ostrane.Kavi7/screens/CanvasTextEntryDialogs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Ostrane.Kavi7/editing/IWindowStack.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputSystemUISource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"

namespace Ostrane::Kavi7::Screens {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Transform;
using Engine::Vector2;

constexpr Vector2 PanelSize{520.f, 240.f};
constexpr Vector2 ButtonSize{160.f, 48.f};
constexpr float ButtonGap = 20.f;

// The scene object belongs to its parent in the hierarchy, so the returned reference is good only
// until the dialog's root is destroyed.
RectTransform& Element(const std::string& name, Transform& parent, Vector2 size, Vector2 position) {
    auto* rect = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return *rect;
}

Engine::Text& Label(const std::string& name, Transform& parent, Vector2 size, Vector2 position, float fontSize) {
    auto* text = Element(name, parent, size, position).gameObject().AddComponent<Engine::Text>();
    text->SetFontSize(fontSize);
    // Text takes no pointer hits, so a click on a caption reaches the button or field image behind
    // it.
    text->SetRaycastTarget(false);
    text->SetColor(Color::white);
    text->SetVerticalAlignment(Engine::VerticalAlignment::Middle);
    return *text;
}

// What the player types shows as typed: no markup in the field.
Engine::InputField& InputLine(Transform& panel, const std::string& text) {
    // The field is 520 - 40 = 480 wide and its text 460, which leaves a margin of 10 on either
    // side of the text.
    RectTransform& rect = Element("Input", panel, {PanelSize.x - 40.f, 44.f}, {0.f, 0.f});
    rect.gameObject().AddComponent<Engine::Image>()->SetColor({0.92f, 0.92f, 0.95f, 1.f});
    auto* field = rect.gameObject().AddComponent<Engine::InputField>();
    Engine::Text& shown = Label("Text", rect.transform(), {PanelSize.x - 60.f, 44.f}, {0.f, 0.f}, 24.f);
    shown.SetColor({0.1f, 0.1f, 0.12f, 1.f});
    shown.SetRichText(false);
    field->SetTextComponent(&shown);
    field->SetCharacterLimit(CanvasTextEntryDialogs::CharacterLimit);
    field->SetCaretColor({0.1f, 0.1f, 0.12f, 1.f});
    // Filling in the start text raises no change event, so only later edits are reported.
    field->SetTextWithoutNotify(text);
    return *field;
}

Engine::Button& DialogButton(Transform& panel, const Ostran::Core::PopupButton& shown, Vector2 position) {
    RectTransform& rect = Element("Button " + shown.label, panel, ButtonSize, position);
    // The image is the button's clickable surface, since its label ignores the pointer.
    rect.gameObject().AddComponent<Engine::Image>()->SetColor({0.2f, 0.45f, 0.3f, 1.f});
    auto* button = rect.gameObject().AddComponent<Engine::Button>();
    Engine::Text& label = Label("Label", rect.transform(), ButtonSize, {0.f, 0.f}, 22.f);
    label.SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    label.SetText(shown.label);
    // An empty action is not registered, as calling an empty std::function throws. The action is
    // the only listener added, so a click does not close the dialog unless the action does.
    if (shown.action) {
        button->onClick().AddListener(shown.action);
    }
    return *button;
}

// Keys and clicks reach the dialog only through an event system; a scene without one gets one that
// lives as long as the dialog.
void EnsureEventSystem(GameObject& root) {
    if (Engine::EventSystem::current() != nullptr) {
        return;
    }
    root.AddComponent<Engine::EventSystem>();
    root.AddComponent<Engine::StandaloneInputModule>()->SetInputSource(std::make_unique<Engine::InputSystemUISource>());
}

} // namespace

CanvasTextEntryDialogs::CanvasTextEntryDialogs(Editing::IWindowStack* windows) : windows(windows) {}

// The stack outlives the scene these dialogs belong to; it must not keep asking a focus that is gone.
CanvasTextEntryDialogs::~CanvasTextEntryDialogs() {
    // With onStack false the stack has already dropped the focus, or never had it, and is left
    // alone.
    if (windows != nullptr && focus.onStack) {
        windows->Clear();
    }
}

// The stack pops a finished item at once, so a true answer also means it has left the stack.
bool CanvasTextEntryDialogs::Focus::IsFinished() {
    const bool finished = owner->newest() == 0;
    if (finished) {
        // Cleared so that the next Open pushes the focus again.
        onStack = false;
    }
    return finished;
}

// Ids start at 1 and only go up, so 0 stays free to mean "no dialog" here and in newest.
int CanvasTextEntryDialogs::Open(Ostran::Core::PopupRequest request, const std::string& caption,
                                 const std::string& text, std::function<void(const std::string&)> changed) {
    Shown dialog;
    dialog.id = ++lastId;
    GameObject& root = *GameObject::Create("Text Entry Dialog " + std::to_string(dialog.id));
    dialog.root = Engine::Ref<GameObject>(&root);
    auto* canvas = root.AddComponent<Engine::Canvas>();
    canvas->SetSortingOrder(SortingOrder);
    root.AddComponent<Engine::GraphicRaycaster>();
    RectTransform& panel = Element("Panel", root.transform(), PanelSize, {0.f, 0.f});
    panel.gameObject().AddComponent<Engine::Image>()->SetColor({0.1f, 0.1f, 0.12f, 0.92f});
    Label("Title", panel.transform(), {PanelSize.x - 40.f, 40.f}, {0.f, 90.f}, 28.f).SetText(request.title);
    Label("Caption", panel.transform(), {PanelSize.x - 40.f, 32.f}, {0.f, 44.f}, 22.f).SetText(caption);
    Engine::InputField& input = InputLine(panel.transform(), text);
    // Added after InputLine has set the start text; an empty callback is skipped.
    if (changed) {
        input.onValueChanged().AddListener(std::move(changed));
    }
    dialog.input = Engine::Ref<Engine::InputField>(&input);
    // There is one gap fewer than there are buttons: two take 2 * 180 - 20 = 340 and three take
    // 520, the panel's full width.
    const float width = static_cast<float>(request.buttons.size()) * (ButtonSize.x + ButtonGap) - ButtonGap;
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        // Positions are button centres, with the row centred on the panel. Two buttons give x =
        // -170 + 80 = -90 and then 90; three give -180, 0 and 180.
        const float x = -width / 2.f + ButtonSize.x / 2.f + static_cast<float>(i) * (ButtonSize.x + ButtonGap);
        Engine::Button& button = DialogButton(panel.transform(), request.buttons[i], {x, -80.f});
        dialog.buttons.emplace_back(&button);
    }
    // Must come before the selection below, which needs a current event system to put the focus on
    // the input.
    EnsureEventSystem(root);
    if (Engine::EventSystem* events = Engine::EventSystem::current()) {
        events->SetSelectedGameObject(&input.gameObject());
    }
    input.ActivateInputField();
    open.push_back(std::move(dialog));
    // One focus serves all open dialogs, so it is pushed only when not already on the stack. If
    // the last dialog closed but the stack has not yet asked IsFinished, the focus is still there
    // and simply carries on for the new one.
    if (windows != nullptr && !focus.onStack) {
        windows->Push(&focus);
        focus.onStack = true;
    }
    return lastId;
}

// An unknown id, a dialog that went with its scene and a destroyed input all give an empty string,
// the same as a field left blank.
std::string CanvasTextEntryDialogs::EnteredText(int dialog) const {
    const Shown* shown = Find(dialog);
    const Engine::InputField* input = shown != nullptr ? shown->input.get() : nullptr;
    return input != nullptr ? input->text() : std::string();
}

void CanvasTextEntryDialogs::Close(int dialog) {
    // Searches by id alone, not through Find, so the entry of a dialog whose objects are already
    // gone is erased too.
    const auto found = std::find_if(open.begin(), open.end(), [dialog](const Shown& s) { return s.id == dialog; });
    if (found == open.end()) {
        return;
    }
    if (GameObject* root = found->root.get()) {
        Engine::Destroy(root);
    }
    open.erase(found);
}

// Entries are in opening order, so the search runs from the back and passes over those whose root
// is gone. IsFinished relies on this: dialogs lost with their scene do not keep the focus on the
// stack.
int CanvasTextEntryDialogs::newest() const {
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (it->root.get() != nullptr) {
            return it->id;
        }
    }
    return 0;
}

Engine::InputField* CanvasTextEntryDialogs::Input(int dialog) const {
    const Shown* shown = Find(dialog);
    return shown != nullptr ? shown->input.get() : nullptr;
}

// The index follows the order of the request's buttons; one past the end gives null.
Engine::Button* CanvasTextEntryDialogs::ButtonAt(int dialog, std::size_t index) const {
    const Shown* shown = Find(dialog);
    return shown != nullptr && index < shown->buttons.size() ? shown->buttons[index].get() : nullptr;
}

// A dialog whose objects went with their scene is no longer open.
const CanvasTextEntryDialogs::Shown* CanvasTextEntryDialogs::Find(int dialog) const {
    const auto found = std::find_if(open.begin(), open.end(),
                                    [dialog](const Shown& s) { return s.id == dialog && s.root.get() != nullptr; });
    return found != open.end() ? &*found : nullptr;
}

} // namespace Ostrane::Kavi7::Screens

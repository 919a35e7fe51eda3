/*
 * Builds a small interactive screen in code and reports what happens on it through log lines.
 * BuildUiTestCanvas sets up the event system and the canvas, then the Add functions hang their
 * controls under the canvas root, with Element and Stretched placing the rectangles. After that
 * the code runs only through callbacks: the listeners on the button, slider and text field, and
 * SelectionLog, which polls the field every frame. State that outlives the build, such as the
 * click count, lives in the listeners or in components.
 */
#include "app/UiTestCanvas.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/image/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputSystemUISource.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"

namespace Kavi7App {

using namespace Engine;

namespace {

// Leaves the anchors as the new RectTransform has them; callers that need others set them
// afterwards, as Stretched and the slider's handle do.
RectTransform* Element(const std::string& name, Transform& parent, Vector2 size, Vector2 position) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// Anchors at opposite corners with a zero size delta make the rectangle match its parent's,
// whatever size that has.
RectTransform* Stretched(const std::string& name, Transform& parent) {
    RectTransform* rect = Element(name, parent, {0, 0}, {0, 0});
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    return rect;
}

std::shared_ptr<Texture2D> Checker() {
    auto texture = std::make_shared<Texture2D>(8, 8, TextureFormat::RGBA32, false);
    // Point filtering keeps the squares hard-edged when the 8x8 texture is enlarged to the 96-unit
    // picture, 12 units per texel.
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Neighbours differ in the parity of x + y: (0, 0) is yellow, while (1, 0) and (0, 1)
            // are blue.
            texture->SetPixel(x, y, (x + y) % 2 == 0 ? Color{0.9f, 0.8f, 0.2f, 1} : Color{0.2f, 0.3f, 0.8f, 1});
        }
    }
    texture->Apply();
    return texture;
}

// Logs when the field starts taking keys and whenever its selection changes, so a test can wait for
// each before typing on.
class SelectionLog final : public Behaviour {
public:
    void Watch(InputField* value) { field = Ref<InputField>(value); }
    void LateUpdate() override {
        // A null field counts as unfocused with nothing selected, so losing it while editing still
        // logs the end of editing.
        const InputField* watched = field.get();
        const bool nowFocused = watched != nullptr && watched->isFocused();
        if (nowFocused != focused) {
            focused = nowFocused;
            Debug::Log(focused ? "ui: editing" : "ui: editing ended");
        }
        // Compared with the last logged text, so a steady selection logs once. Clearing it logs
        // the prefix with nothing after it; an empty selection at the start logs nothing.
        const std::string now = watched != nullptr ? watched->selectedText() : std::string();
        if (now != last) {
            last = now;
            Debug::Log("ui: selection " + now);
        }
    }

private:
    Ref<InputField> field;
    std::string last;
    bool focused = false;
};

// Sets no colour or alignment, so callers choose those on the returned text.
Text* AddLabel(const std::string& name, Transform& parent, Vector2 size, Vector2 position, float fontSize) {
    auto* text = Element(name, parent, size, position)->gameObject().AddComponent<Text>();
    text->SetFontSize(fontSize);
    // Labels take no pointer hits, so the text lying over the input field leaves its box as the
    // raycast target.
    text->SetRaycastTarget(false);
    return text;
}

// The button (left of centre) turns a shade greener with each click; the line under it counts them.
// Wrapped rich text in Latin and CJK over the panel, so one look shows shaping, the fallback font and
// line breaking together.
void AddCaption(Transform& canvas) {
    RectTransform* rect = Element("Caption", canvas, {1000, 90}, {0, 95});
    auto* caption = rect->gameObject().AddComponent<Text>();
    caption->SetFontSize(28.0f);
    caption->SetColor(Color::white);
    caption->SetText("Build your <color=#FFD24A>city</color> on the grid, then press the button and drag the "
                     "slider. 在网格上建造你的城市，然后按下按钮。");
}

void AddButton(Transform& canvas) {
    RectTransform* rect = Element("Button", canvas, {200, 80}, {-300, 0});
    auto* face = rect->gameObject().AddComponent<Image>();
    face->SetColor({0.2f, 0.6f, 0.3f, 1});
    auto* button = rect->gameObject().AddComponent<Button>();
    Text* count = AddLabel("Click Count", canvas, {200, 36}, {-300, -65}, 24.0f);
    count->SetHorizontalAlignment(HorizontalAlignment::Center);
    count->SetColor(Color::white);
    count->SetText("Clicks: 0");
    // Shared ownership keeps the count alive after this function returns, and copies of the
    // listener go on counting with the same number.
    auto clicks = std::make_shared<int>(0);
    const Ref<Image> look(face);
    const Ref<Text> shown(count);
    button->onClick().AddListener([clicks, look, shown] {
        ++*clicks;
        Debug::Log("ui: button clicked " + std::to_string(*clicks));
        // Both references are looked up again on each click and skipped when null; the count and
        // the log line do not depend on them.
        if (Image* image = look.get()) {
            // The shade wraps every four clicks: green is 0.7, 0.8 and 0.9 for clicks 1 to 3, then
            // back to 0.6 at click 4.
            image->SetColor({0.2f, 0.6f + 0.1f * static_cast<float>(*clicks % 4), 0.3f, 1});
        }
        if (Text* text = shown.get()) {
            text->SetText("Clicks: " + std::to_string(*clicks));
        }
    });
}

// The slider (right of centre, 400 wide): a dark track, a red fill and a white handle.
void AddSlider(Transform& canvas) {
    RectTransform* rect = Element("Slider", canvas, {400, 40}, {200, 0});
    rect->gameObject().AddComponent<Image>()->SetColor({0.15f, 0.15f, 0.15f, 1});
    RectTransform* fillArea = Stretched("Fill Area", rect->transform());
    RectTransform* fill = Stretched("Fill", fillArea->transform());
    fill->gameObject().AddComponent<Image>()->SetColor({0.8f, 0.2f, 0.2f, 1});
    RectTransform* handleArea = Stretched("Handle Area", rect->transform());
    RectTransform* handle = Element("Handle", handleArea->transform(), {20, 0}, {0, 0});
    // Anchored to the left edge but over the full height: the size delta of {20, 0} then means 20
    // wide and exactly as tall as the handle area.
    handle->SetAnchorMin({0, 0});
    handle->SetAnchorMax({0, 1});
    handle->gameObject().AddComponent<Image>()->SetColor(Color::white);
    auto* slider = rect->gameObject().AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    // Added after the fill and handle are set, so nothing in this setup can log a slider change.
    slider->onValueChanged().AddListener([](float value) {
        char text[32];
        // Bounded by the buffer size, so a long value is cut rather than written past the end. A
        // value of 0.256 logs as "ui: slider 0.26".
        std::snprintf(text, sizeof text, "ui: slider %.2f", static_cast<double>(value));
        Debug::Log(text);
    });
}

// The text field (under the slider, 400 wide): a light box with dark text and a steady caret, so a
// screenshot always shows it.
void AddInputField(Transform& canvas) {
    RectTransform* rect = Element("Input Field", canvas, {400, 44}, {200, -90});
    rect->gameObject().AddComponent<Image>()->SetColor({0.92f, 0.92f, 0.95f, 1});
    auto* field = rect->gameObject().AddComponent<InputField>();
    // The hint and the typed text share one size and position, so the first typed character
    // appears where the hint stood. Their 380 units leave 20 of the box's 400 as margin.
    Text* hint = AddLabel("Placeholder", rect->transform(), {380, 44}, {0, 0}, 24.0f);
    hint->SetColor({0.5f, 0.5f, 0.55f, 1});
    hint->SetItalic(true);
    hint->SetVerticalAlignment(VerticalAlignment::Middle);
    hint->SetText("Name your city...");
    Text* text = AddLabel("Text", rect->transform(), {380, 44}, {0, 0}, 24.0f);
    text->SetColor({0.1f, 0.1f, 0.12f, 1});
    text->SetVerticalAlignment(VerticalAlignment::Middle);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    field->SetCaretBlinkRate(0.0f);
    field->SetCaretWidth(2.0f);
    field->SetCaretColor({0.1f, 0.1f, 0.12f, 1});
    field->SetCharacterLimit(24);
    field->onValueChanged().AddListener([](const std::string& value) { Debug::Log("ui: input " + value); });
    // The log component sits on the field's own object, so the two share a lifetime.
    rect->gameObject().AddComponent<SelectionLog>()->Watch(field);
}

} // namespace

void BuildUiTestCanvas() {
    GameObject* systemObject = GameObject::Create("EventSystem");
    systemObject->AddComponent<EventSystem>();
    systemObject->AddComponent<StandaloneInputModule>()->SetInputSource(std::make_unique<InputSystemUISource>());
    // The event system and the canvas are separate root objects, so each has to be kept across
    // scene loads by its own call.
    DontDestroyOnLoad(systemObject);

    auto* canvas = GameObject::Create("UI Test Canvas")->AddComponent<Canvas>();
    canvas->SetSortingOrder(100);
    canvas->gameObject().AddComponent<GraphicRaycaster>();
    Transform& root = canvas->transform();
    // Made before the controls, which are its siblings and not its children, so that they draw
    // over it.
    RectTransform* panel = Element("Panel", root, {1100, 300}, {0, 0});
    panel->gameObject().AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.12f, 0.85f});
    AddCaption(root);
    AddButton(root);
    AddSlider(root);
    AddInputField(root);
    RectTransform* picture = Element("Picture", root, {96, 96}, {-500, 0});
    picture->gameObject().AddComponent<RawImage>()->SetTexture(Checker());
    DontDestroyOnLoad(&canvas->gameObject());
    // Logged last: once a test sees this line, the controls and their listeners are in place.
    Debug::Log("ui: ready");
}

} // namespace Kavi7App

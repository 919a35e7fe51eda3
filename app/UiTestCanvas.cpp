#include "app/UiTestCanvas.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputSystemUISource.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"

namespace Kavi7App {

using namespace Engine;

namespace {

RectTransform* Element(const std::string& name, Transform& parent, Vector2 size, Vector2 position) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

RectTransform* Stretched(const std::string& name, Transform& parent) {
    RectTransform* rect = Element(name, parent, {0, 0}, {0, 0});
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    return rect;
}

std::shared_ptr<Texture2D> Checker() {
    auto texture = std::make_shared<Texture2D>(8, 8, TextureFormat::RGBA32, false);
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            texture->SetPixel(x, y, (x + y) % 2 == 0 ? Color{0.9f, 0.8f, 0.2f, 1} : Color{0.2f, 0.3f, 0.8f, 1});
        }
    }
    texture->Apply();
    return texture;
}

// The button (left of centre) turns a shade greener with each click.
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
    auto clicks = std::make_shared<int>(0);
    const Ref<Image> look(face);
    button->onClick().AddListener([clicks, look] {
        ++*clicks;
        Debug::Log("ui: button clicked " + std::to_string(*clicks));
        if (Image* image = look.get()) {
            image->SetColor({0.2f, 0.6f + 0.1f * static_cast<float>(*clicks % 4), 0.3f, 1});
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
    handle->SetAnchorMin({0, 0});
    handle->SetAnchorMax({0, 1});
    handle->gameObject().AddComponent<Image>()->SetColor(Color::white);
    auto* slider = rect->gameObject().AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->onValueChanged().AddListener([](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "ui: slider %.2f", static_cast<double>(value));
        Debug::Log(text);
    });
}

} // namespace

void BuildUiTestCanvas() {
    GameObject* systemObject = GameObject::Create("EventSystem");
    systemObject->AddComponent<EventSystem>();
    systemObject->AddComponent<StandaloneInputModule>()->SetInputSource(std::make_unique<InputSystemUISource>());
    DontDestroyOnLoad(systemObject);

    auto* canvas = GameObject::Create("UI Test Canvas")->AddComponent<Canvas>();
    canvas->SetSortingOrder(100);
    canvas->gameObject().AddComponent<GraphicRaycaster>();
    Transform& root = canvas->transform();
    RectTransform* panel = Element("Panel", root, {1100, 300}, {0, 0});
    panel->gameObject().AddComponent<Image>()->SetColor({0.1f, 0.1f, 0.12f, 0.85f});
    AddCaption(root);
    AddButton(root);
    AddSlider(root);
    RectTransform* picture = Element("Picture", root, {96, 96}, {-500, 0});
    picture->gameObject().AddComponent<RawImage>()->SetTexture(Checker());
    DontDestroyOnLoad(&canvas->gameObject());
    Debug::Log("ui: ready");
}

} // namespace Kavi7App

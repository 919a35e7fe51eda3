/*
 * Builds a pop-up option list out of a template, tracks the chosen index and tears the list down
 * again. Show clones the template, adds one row per option, lays a click-catching blocker under
 * the list and starts the fade-in. A picked row goes through OnSelectItem to Set and then Hide.
 * Hide moves the list from `list` to `closing` and fades it out, after which DropClosingList
 * destroys it. One coroutine handle serves both fades, so a new fade replaces the one running.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/ITextDisplay.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace Engine {

namespace {

// Above every ordinary canvas: the open list and, just under it, its blocker.
constexpr int ListSortingOrder = 30000;

// A null graphic, or one that displays no text, fails the cast and is skipped, so callers need not
// check.
void ShowText(Graphic* graphic, std::string_view text) {
    if (auto* label = dynamic_cast<ITextDisplay*>(graphic)) {
        label->SetDisplayedText(text);
    }
}

// Anchors on the parent's opposite corners with no size delta or offset make the rectangle cover
// its parent exactly.
void Stretch(RectTransform& rect) {
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
}

} // namespace

void DropdownItem::SetText(Graphic* value) {
    settings.text = Ref<Graphic>(value);
}

void DropdownItem::SetToggle(Toggle* value) {
    settings.toggle = Ref<Toggle>(value);
}

Component* DropdownItem::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<DropdownItem>();
    map.Remap(copy->settings.text, settings.text);
    map.Remap(copy->settings.toggle, settings.toggle);
    return copy;
}

void Dropdown::SetOptions(std::vector<OptionData> value) {
    settings.options = std::move(value);
    // Clamps the old index to the new options: value 4 with two options becomes 1 and notifies
    // listeners. The refresh afterwards is still needed, since Set returns early when the index
    // stays the same even though its text may differ.
    Set(settings.value, true);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        settings.options.push_back({text, nullptr});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    settings.options.clear();
    // Written directly rather than through Set, so clearing the options notifies no listener.
    settings.value = 0;
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Graphic* value) {
    settings.captionText = Ref<Graphic>(value);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // With no options the index 0 is already out of range, and the caption becomes empty.
    const auto index = static_cast<std::size_t>(settings.value);
    ShowText(settings.captionText.get(), index < settings.options.size() ? settings.options[index].text : "");
}

void Dropdown::Set(int input, bool sendCallback) {
    // Never below 0, so an empty option list still gives std::clamp a valid range and the value
    // settles at 0.
    const int last = std::max(0, static_cast<int>(settings.options.size()) - 1);
    const int next = std::clamp(input, 0, last);
    if (next == settings.value) {
        return;
    }
    // Stored before the event fires, so listeners read the new value, and one that sets the same
    // value again stops at the check above.
    settings.value = next;
    RefreshShownValue();
    if (sendCallback) {
        changed.Invoke(next);
    }
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !IsInteractable() || list.get() != nullptr) {
        return;
    }
    RectTransform* templ = settings.templateRect.get();
    const DropdownItem* templateItem =
        templ != nullptr ? templ->gameObject().GetComponentInChildren<DropdownItem>(true) : nullptr;
    if (templateItem == nullptr || templateItem->toggle() == nullptr) {
        Debug::LogError("Dropdown: the template needs a DropdownItem with a Toggle below it", this);
        return;
    }
    // A previous list may still be fading out; it goes now so that two lists are not on screen
    // together.
    DropClosingList();
    InstantiateOptions options;
    options.parent = &templ->transform().parent()->gameObject().transform();
    GameObject* clone = Instantiate(templ->gameObject(), options);
    clone->SetName("Dropdown List");
    auto* canvas = clone->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(ListSortingOrder);
    clone->AddComponent<GraphicRaycaster>();
    // Taken from the clone, not the template, so the rows are created inside the new list and the
    // template stays unchanged.
    DropdownItem* item = clone->GetComponentInChildren<DropdownItem>(true);
    GameObject& itemObject = item->gameObject();
    for (std::size_t i = 0; i < settings.options.size(); ++i) {
        InstantiateOptions rowOptions;
        rowOptions.parent = itemObject.transform().parent();
        GameObject* row = Instantiate(itemObject, rowOptions);
        row->SetName("Item " + std::to_string(i) + ": " + settings.options[i].text);
        row->SetActive(true);
        DropdownItem* rowItem = row->GetComponent<DropdownItem>();
        ShowText(rowItem->text(), settings.options[i].text);
        Toggle* toggle = rowItem->toggle();
        // Checked without notifying, and before the listener is added, so building the list does
        // not count as a pick.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == settings.value);
        const Ref<Dropdown> self(this);
        const int index = static_cast<int>(i);
        // The toggle's new state is ignored: a click that unchecks the current row still closes
        // the list, and the value does not change. The Ref reads as null once the dropdown is
        // destroyed, so a leftover row does nothing.
        toggle->onValueChanged().AddListener([self, index](bool) {
            if (Dropdown* dropdown = self.get()) {
                dropdown->OnSelectItem(index);
            }
        });
    }
    // The clone's own item was only the pattern for the rows; left active it would show as an
    // extra one.
    itemObject.SetActive(false);
    // FadeList starts from the group's present alpha, so it has to be 0 before the fade-in begins.
    clone->GetOrAddComponent<CanvasGroup>()->SetAlpha(0.0f);
    clone->SetActive(true);
    list = Ref<GameObject>(clone);
    MakeBlocker();
    FadeList(*clone, 1.0f, false);
}

// Without a canvas above the dropdown there is no blocker, and a click outside the list does not
// close it.
void Dropdown::MakeBlocker() {
    Canvas* root = GetComponentInParent<Canvas>();
    if (root == nullptr) {
        return;
    }
    GameObject* object = GameObject::Create("Blocker", &root->rootCanvas().transform());
    Stretch(*object->AddComponent<RectTransform>());
    auto* canvas = object->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    // At 29999 the blocker sits between the list at 30000 and ordinary canvases, so rows get their
    // clicks first and the blocker catches the rest.
    canvas->SetSortingOrder(ListSortingOrder - 1);
    object->AddComponent<GraphicRaycaster>();
    object->AddComponent<Image>()->SetColor(Color::clear);
    const Ref<Dropdown> self(this);
    object->AddComponent<Button>()->onClick().AddListener([self] {
        if (Dropdown* dropdown = self.get()) {
            dropdown->Hide();
        }
    });
    blocker = Ref<GameObject>(object);
}

void Dropdown::Hide() {
    if (GameObject* cover = blocker.get()) {
        Destroy(cover);
    }
    // Both references are cleared before the fade, so IsExpanded is false at once and Show can
    // open a new list during the fade-out.
    blocker = nullptr;
    GameObject* open = list.get();
    list = nullptr;
    if (open == nullptr) {
        return;
    }
    // Destroys an older list still fading before `closing` is overwritten, as nothing else would
    // refer to it. `closing` must then be set before FadeList, which may drop it immediately.
    DropClosingList();
    closing = Ref<GameObject>(open);
    if (auto* group = open->GetComponent<CanvasGroup>()) {
        group->SetBlocksRaycasts(false);
    }
    FadeList(*open, 0.0f, true);
}

void Dropdown::FadeList(GameObject& target, float to, bool destroyAtEnd) {
    // Stopping the old fade keeps two routines from writing the same alpha. A list hidden at alpha
    // 0.4 fades from 0.4 to 0 and takes the full duration.
    StopCoroutine(fade);
    fade = {};
    auto* group = target.GetOrAddComponent<CanvasGroup>();
    if (settings.alphaFadeSpeed <= 0.0f || !isActiveAndEnabled()) {
        group->SetAlpha(to);
        if (destroyAtEnd) {
            DropClosingList();
        }
        return;
    }
    fade =
        StartCoroutine(FadeRoutine(Ref<CanvasGroup>(group), group->alpha(), to, settings.alphaFadeSpeed, destroyAtEnd));
}

// Ref and the numbers are passed by value because the routine outlives the call that started it.
Coroutine Dropdown::FadeRoutine(Ref<CanvasGroup> group, float from, float to, float duration, bool destroyAtEnd) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += Time::unscaledDeltaTime();
        if (CanvasGroup* g = group.get()) {
            // Fading 0 to 1 over 0.15 s, an elapsed 0.06 s gives 0.4; a frame that overshoots to
            // 0.17 s is capped, so the fade ends exactly on its target.
            g->SetAlpha(from + (to - from) * std::min(elapsed / duration, 1.0f));
        } else {
            co_return;
        }
    }
    if (destroyAtEnd) {
        DropClosingList();
    }
}

void Dropdown::DropClosingList() {
    if (GameObject* old = closing.get()) {
        Destroy(old);
    }
    closing = nullptr;
}

void Dropdown::OnSelectItem(int index) {
    // The value changes first, so listeners run while the list still counts as expanded.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        Show();
    }
}

void Dropdown::OnSubmit(BaseEventData&) {
    Show();
}

void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Hide(); // not active any more: the list goes at once
    // Hide stops early when no list is open, so a fade-out begun before the disable is ended here
    // and its list destroyed.
    StopCoroutine(fade);
    fade = {};
    DropClosingList();
    Selectable::OnDisable();
}

Component* Dropdown::CloneInto(GameObject& target, CloneMap& map) const {
    auto* copy = target.AddComponent<Dropdown>();
    CopySelectableSettingsTo(*copy, map);
    // Only settings and persistent listeners carry over; the open list, blocker and fade do not,
    // so a copy starts closed.
    copy->settings = settings;
    map.Remap(copy->settings.templateRect, settings.templateRect);
    map.Remap(copy->settings.captionText, settings.captionText);
    copy->changed = changed.ClonePersistent();
    return copy;
}

} // namespace Engine

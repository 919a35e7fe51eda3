/*
 * Lists the voice pool's active voices as text on a canvas built in code. SetShown builds the
 * objects on the first show, switches the canvas on or off and refreshes at once. LateUpdate then
 * rewrites the whole text while the overlay is shown, taking its lines from Describe, which only
 * reads the pool.
 */
#include "Sonquil/AudioDebugOverlay.h"

#include <cstdio>

#include "Sonquil/AudioHub.h"
#include "Sonquil/Sound.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Sonquil {

namespace {

constexpr Engine::Color BoxColour{0.0f, 0.4f, 0.0f, 0.7f};
constexpr Engine::Color TextColour{1.0f, 0.0f, 1.0f, 1.0f};
constexpr Engine::Vector2 BoxSize{520.0f, 900.0f};

// Anchored to the top-left corner of the screen.
Engine::RectTransform* TopLeft(Engine::GameObject& object) {
    auto* rect = object.AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({0.0f, 1.0f});
    rect->SetPivot({0.0f, 1.0f});
    rect->SetSizeDelta(BoxSize);
    rect->SetAnchoredPosition({10.0f, -10.0f});
    return rect;
}

} // namespace

std::vector<std::string> AudioDebugOverlay::Describe(const VoicePool& pool) {
    std::vector<std::string> lines;
    lines.push_back("Voices: " + std::to_string(pool.activeVoices().size()));
    for (const auto& ref : pool.activeVoices()) {
        const Voice* voice = ref.get();
        const Sound* sound = voice != nullptr ? voice->sound() : nullptr;
        // A voice that is gone and a voice without a sound both get the placeholder, so the number
        // of lines below the header matches its count.
        if (sound == nullptr) {
            lines.emplace_back(MissingSound);
            continue;
        }
        char gain[16];
        std::snprintf(gain, sizeof gain, "%.2f", static_cast<double>(voice->combinedGain()));
        lines.push_back(std::string(gain) + "  " + sound->name());
    }
    return lines;
}

void AudioDebugOverlay::Build() {
    Engine::GameObject* root = Engine::GameObject::Create("Audio Overlay", &transform());
    canvas = root->AddComponent<Engine::Canvas>();
    canvas->SetSortingOrder(SortingOrder);
    Engine::GameObject* box = Engine::GameObject::Create("Box", &root->transform());
    TopLeft(*box);
    box->AddComponent<Engine::Image>()->SetColor(BoxColour);
    Engine::GameObject* lines = Engine::GameObject::Create("Lines", &box->transform());
    Engine::RectTransform* rect = TopLeft(*lines);
    // Replaces the offset and size TopLeft has just set, leaving a margin of 8 on each side: 520 -
    // 16 = 504 wide and 900 - 16 = 884 high.
    rect->SetAnchoredPosition({8.0f, -8.0f});
    rect->SetSizeDelta({BoxSize.x - 16.0f, BoxSize.y - 16.0f});
    label = lines->AddComponent<Engine::Text>();
    label->SetFontSize(FontSize);
    label->SetColor(TextColour);
    // Sound names appear literally, even if one contains something that looks like a formatting
    // tag.
    label->SetRichText(false);
}

void AudioDebugOverlay::SetShown(bool value) {
    shown = value;
    // Hiding before the first show builds nothing, and the canvas step below is then skipped too.
    if (shown && !canvas) {
        Build();
    }
    if (Engine::Canvas* c = canvas.get()) {
        c->gameObject().SetActive(shown);
    }
    // Fills the text in the same call, so the box does not appear with old or empty text until the
    // next late update.
    if (shown) {
        LateUpdate();
    }
}

void AudioDebugOverlay::LateUpdate() {
    AudioHub* hub = AudioHub::Instance();
    Engine::Text* text = label.get();
    if (!shown || hub == nullptr || text == nullptr) {
        return;
    }
    std::string joined;
    for (const std::string& line : Describe(hub->pool())) {
        joined += line;
        joined += '\n';
    }
    text->SetText(joined);
}

} // namespace Sonquil

// Lays out arbitrary bytes as rich text in a small box, with wrapping and an ellipsis, and checks that
// what comes out is consistent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static std::shared_ptr<Engine::Font> font = Engine::Font::Default();
    Engine::ParsedText parsed;
    // This separate parse is the reference for the layout below: its character count must match
    // even when the box cuts the text short.
    Engine::RichText::Parse(text, true, {}, parsed);

    Engine::TextLayout layout;
    Engine::TextSettings settings;
    settings.font = font;
    settings.fontSize = 14.0f;
    // The length picks the modes, so an input replays the same way. Six bytes give an ellipsis
    // without wrapping, 7 truncation with wrapping, 8 an ellipsis with wrapping and 9 truncation
    // without; lengths thus reach all four pairs.
    settings.overflowMode = size % 2 == 0 ? Engine::TextOverflowModes::Ellipsis : Engine::TextOverflowModes::Truncate;
    settings.wordWrapping = size % 3 != 0;
    layout.SetSettings(settings);
    layout.SetRect(Engine::Rect(0, 0, 120, 60));
    layout.SetText(text);
    layout.SetMaxVisibleCharacters(static_cast<int>(size / 2));
    const Engine::TextInfo& info = layout.textInfo();
    if (info.characterCount != static_cast<int>(parsed.characters.size())) {
        __builtin_trap();
    }
    for (const Engine::CharacterInfo& c : info.characterInfo) {
        // The index is checked against the input's byte length and not the character count, since
        // tags take up bytes without becoming characters.
        if (c.index < 0 || static_cast<size_t>(c.index) >= size || c.lineNumber < 0 || c.lineNumber >= info.lineCount) {
            __builtin_trap();
        }
    }
    for (const Engine::LinkInfo& link : info.linkInfo) {
        // The end is exclusive: a link at 3 with length 2 fits a text of 5 characters.
        if (link.linkTextfirstCharacterIndex < 0 ||
            link.linkTextfirstCharacterIndex + link.linkTextLength > info.characterCount) {
            __builtin_trap();
        }
    }
    return 0;
}

#pragma once

#include <string_view>

namespace Engine {

// A graphic that shows text. Controls that own a label (input field, dropdown) set it through this, so
// they work with any text component that implements it.
class ITextDisplay {
public:
    virtual ~ITextDisplay() = default;
    // UTF-8; shown as plain text (no rich-text tags are read from typed input).
    virtual void SetDisplayedText(std::string_view text) = 0;
};

} // namespace Engine

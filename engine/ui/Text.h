#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ITextDisplay.h"

namespace Engine {

class Camera;
class Font;

// A text drawn in its rectangle: rich text, word wrap, overflow, alignment and links (see TextLayout),
// its glyph quads drawn from the font's atlas texture, so every text of one font batches together. The
// graphic's colour is the text's colour; the canvas scale factor sets the glyphs' raster size, so text
// stays sharp on a scaled canvas. As a layout element it asks for its preferred width (the widest line
// unwrapped) and height (all lines wrapped at its current width).
class Text : public Graphic, public ILayoutElement, public ITextDisplay {
public:
    struct Settings {
        std::string text;
        TextSettings layout; // its colour is the graphic's colour and is ignored here
        int maxVisibleCharacters = std::numeric_limits<int>::max();
    };

    [[nodiscard]] const std::string& text() const { return settings.text; }
    // Raises OnTextChanged when the text differs.
    void SetText(std::string_view value);
    // For controls that own this label (input field, dropdown): what they show is plain text, so
    // typed angle brackets stay visible instead of becoming tags.
    void SetDisplayedText(std::string_view value) override {
        SetRichText(false);
        SetText(value);
    }
    [[nodiscard]] const std::shared_ptr<Font>& font() const { return settings.layout.font; }
    // Null uses Font::Default().
    void SetFont(std::shared_ptr<Font> value);
    [[nodiscard]] float fontSize() const { return settings.layout.fontSize; }
    void SetFontSize(float value);
    [[nodiscard]] bool bold() const { return settings.layout.bold; }
    void SetBold(bool value);
    [[nodiscard]] bool italic() const { return settings.layout.italic; }
    void SetItalic(bool value);
    [[nodiscard]] float alpha() const { return color().a; }
    void SetAlpha(float value);
    [[nodiscard]] bool richText() const { return settings.layout.richText; }
    void SetRichText(bool value);
    [[nodiscard]] bool enableWordWrapping() const { return settings.layout.wordWrapping; }
    void SetEnableWordWrapping(bool value);
    [[nodiscard]] TextOverflowModes overflowMode() const { return settings.layout.overflowMode; }
    void SetOverflowMode(TextOverflowModes value);
    [[nodiscard]] HorizontalAlignment horizontalAlignment() const { return settings.layout.horizontalAlignment; }
    void SetHorizontalAlignment(HorizontalAlignment value);
    [[nodiscard]] VerticalAlignment verticalAlignment() const { return settings.layout.verticalAlignment; }
    void SetVerticalAlignment(VerticalAlignment value);
    // Extra space between lines, in hundredths of the font size.
    [[nodiscard]] float lineSpacing() const { return settings.layout.lineSpacing; }
    void SetLineSpacing(float value);
    [[nodiscard]] bool enableVertexGradient() const { return settings.layout.enableVertexGradient; }
    void SetEnableVertexGradient(bool value);
    [[nodiscard]] const VertexGradient& colorGradient() const { return settings.layout.colorGradient; }
    void SetColorGradient(const VertexGradient& value);
    // Characters from this index on (tags do not count) are not drawn; takes effect at the next draw, or
    // at once with ForceMeshUpdate.
    [[nodiscard]] int maxVisibleCharacters() const { return settings.maxVisibleCharacters; }
    void SetMaxVisibleCharacters(int value);

    // The layout for the current rectangle and settings, brought up to date first. Valid until the next
    // change.
    [[nodiscard]] const TextInfo& textInfo() const;
    // Lays out and refills the mesh now, so textInfo and the mesh reflect every change made so far.
    void ForceMeshUpdate();
    [[nodiscard]] bool isTextOverflowing() const;
    // The index into textInfo().linkInfo of the link under the screen point, or -1; `camera` null for an
    // overlay canvas.
    [[nodiscard]] int FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const;

    // Raised with the new text when SetText changed it.
    [[nodiscard]] Event<const std::string&>& OnTextChanged() { return textChanged; }

    [[nodiscard]] float preferredWidth() const override;
    [[nodiscard]] float preferredHeight() const override;
    [[nodiscard]] Object* mainTexture() const override;
    Component* CloneInto(GameObject& target, CloneMap& map) const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void LateUpdate() override;

private:
    // Hands the rectangle, colour and canvas scale to the layout.
    void Sync() const;
    void Changed(bool affectsSize);

    Settings settings;
    mutable TextLayout layout;
    Event<const std::string&> textChanged;
};

} // namespace Engine

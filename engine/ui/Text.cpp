/*
 * Keeps a text's settings and turns them into a mesh through a TextLayout. Setters store a changed
 * value and mark the mesh, and where needed the layout, as dirty; they do no layout work
 * themselves. Queries and mesh filling first push the current settings, colour, canvas scale and
 * rectangle into the layout, then read the result. The layout is therefore a cache behind const
 * methods, and code that reads it must call Sync first.
 */
#include "engine/ui/Text.h"

#include "engine/image/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Font.h"
#include "engine/text/TextUtilities.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// An equal text returns early, raising no event and causing no rebuild. The event comes last, so
// listeners that query this object see the new text.
void Text::SetText(std::string_view value) {
    if (value == settings.text) {
        return;
    }
    settings.text.assign(value);
    Changed(true);
    textChanged.Invoke(settings.text);
}

void Text::SetFont(std::shared_ptr<Font> value) {
    if (value != settings.layout.font) {
        settings.layout.font = std::move(value);
        // The texture drawn comes from the font, so a new font needs the material refreshed as
        // well as the mesh.
        SetMaterialDirty();
        Changed(true);
    }
}

void Text::SetFontSize(float value) {
    if (value != settings.layout.fontSize) {
        settings.layout.fontSize = value;
        Changed(true);
    }
}

void Text::SetBold(bool value) {
    if (value != settings.layout.bold) {
        settings.layout.bold = value;
        Changed(true);
    }
}

void Text::SetItalic(bool value) {
    if (value != settings.layout.italic) {
        settings.layout.italic = value;
        // Italic redraws the glyphs without asking for a new layout pass, unlike bold, which is
        // treated as changing the text's size.
        Changed(false);
    }
}

// Goes through the graphic's colour, since the colour inside settings.layout is overwritten on
// each Sync.
void Text::SetAlpha(float value) {
    Color c = color();
    c.a = value;
    SetColor(c);
}

void Text::SetRichText(bool value) {
    if (value != settings.layout.richText) {
        settings.layout.richText = value;
        Changed(true);
    }
}

void Text::SetEnableWordWrapping(bool value) {
    if (value != settings.layout.wordWrapping) {
        settings.layout.wordWrapping = value;
        Changed(true);
    }
}

void Text::SetOverflowMode(TextOverflowModes value) {
    if (value != settings.layout.overflowMode) {
        settings.layout.overflowMode = value;
        Changed(false);
    }
}

void Text::SetHorizontalAlignment(HorizontalAlignment value) {
    if (value != settings.layout.horizontalAlignment) {
        settings.layout.horizontalAlignment = value;
        // Alignment moves the lines inside the rectangle but leaves the preferred size alone, so
        // parent layouts need not run again.
        Changed(false);
    }
}

void Text::SetVerticalAlignment(VerticalAlignment value) {
    if (value != settings.layout.verticalAlignment) {
        settings.layout.verticalAlignment = value;
        Changed(false);
    }
}

void Text::SetLineSpacing(float value) {
    if (value != settings.layout.lineSpacing) {
        settings.layout.lineSpacing = value;
        Changed(true);
    }
}

void Text::SetEnableVertexGradient(bool value) {
    if (value != settings.layout.enableVertexGradient) {
        settings.layout.enableVertexGradient = value;
        Changed(false);
    }
}

void Text::SetColorGradient(const VertexGradient& value) {
    if (!(value == settings.layout.colorGradient)) {
        settings.layout.colorGradient = value;
        Changed(false);
    }
}

void Text::SetMaxVisibleCharacters(int value) {
    if (value != settings.maxVisibleCharacters) {
        settings.maxVisibleCharacters = value;
        Changed(false);
    }
}

// Pass true when the change can alter the preferred width or height, otherwise surrounding layouts
// keep the old size. False only refills the mesh.
void Text::Changed(bool affectsSize) {
    SetVerticesDirty();
    if (affectsSize) {
        SetLayoutDirty();
    }
}

void Text::Sync() const {
    // Works on a copy, so the graphic's colour and the canvas scale never leak into the stored
    // settings that CloneInto copies.
    TextSettings wanted = settings.layout;
    wanted.color = color();
    // Without a canvas, or with a scale of zero or less, pixelsPerUnit keeps the value from the
    // settings.
    if (const Canvas* root = canvas(); root != nullptr && root->scaleFactor() > 0.0f) {
        wanted.pixelsPerUnit = root->scaleFactor();
    }
    layout.SetSettings(wanted);
    layout.SetText(settings.text);
    layout.SetRect(rectTransform().rect());
    layout.SetMaxVisibleCharacters(settings.maxVisibleCharacters);
}

const TextInfo& Text::textInfo() const {
    Sync();
    return layout.textInfo();
}

void Text::ForceMeshUpdate() {
    Sync();
    layout.ForceMeshUpdate();
    // Marked dirty before mesh() is read, so that the read refills it from the fresh layout.
    SetVerticesDirty();
    (void)mesh();
}

bool Text::isTextOverflowing() const {
    Sync();
    return layout.isTextOverflowing();
}

// Converts the screen point to the rectangle's local space, in which the glyph vertices also lie.
// A point that cannot be converted counts as no link.
int Text::FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, camera, local)) {
        return -1;
    }
    return TextUtilities::FindIntersectingLink(textInfo(), local);
}

float Text::preferredWidth() const {
    Sync();
    return layout.preferredWidth();
}

// Syncs first because the wrapped height depends on the rectangle's current width.
float Text::preferredHeight() const {
    Sync();
    return layout.preferredHeight();
}

// Takes the texture of the first mesh part, laying the text out if needed; null when there are no
// parts.
Object* Text::mainTexture() const {
    const TextInfo& info = textInfo();
    return info.meshInfo.empty() ? nullptr : info.meshInfo.front().texture.get();
}

// The clone shares the font and copies the text directly, so no change event is raised. Listeners
// of the original are not carried over.
Component* Text::CloneInto(GameObject& target, CloneMap&) const {
    auto* copy = target.AddComponent<Text>();
    CopyGraphicSettingsTo(*copy);
    copy->settings = settings;
    return copy;
}

// Another text of the same font may have grown the atlas, moving this text's texture coordinates; the
// layout notices, and the mesh is refilled before the draw.
void Text::LateUpdate() {
    // Also picks up rectangle and canvas scale changes, which do not pass through the setters.
    Sync();
    if (layout.Update()) {
        SetVerticesDirty();
    }
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const TextInfo& info = textInfo();
    for (const TextMeshInfo& part : info.meshInfo) {
        // Part indices start at zero, so they are shifted by the vertices already added: after a
        // part with 8 vertices, index 0 of the next becomes 8.
        const auto base = static_cast<std::uint32_t>(vh.currentVertCount());
        for (const TextVertex& v : part.vertices) {
            vh.AddVert({v.position.x, v.position.y, 0.0f}, v.color, v.uv);
        }
        // Writing the test as i + 2 avoids unsigned underflow on an empty list and skips an
        // incomplete last triangle: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            vh.AddTriangle(base + part.indices[i], base + part.indices[i + 1], base + part.indices[i + 2]);
        }
    }
}

} // namespace Engine

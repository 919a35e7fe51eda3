/*
 * Builds fonts from chains of shared faces and picks the face that draws a character. FromFamilies
 * and Default turn family names into paths with FontLocator, open them through OpenShared and hand
 * the faces to the constructor. That gives both chains the same length, which FaceFor and MainFace
 * rely on when they index them.
 */
#include "engine/text/Font.h"

#include <map>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontLocator.h"

namespace Engine {

namespace {

// Faces are shared by path: the default font and fonts built from the same families open each file
// once. Weak entries let a face close once no font uses it.
std::shared_ptr<FontFace> OpenShared(const std::string& path) {
    // An expired entry fails to lock and its file is opened again. If opening throws, the entry
    // stays empty and the next call retries.
    static std::map<std::string, std::weak_ptr<FontFace>> open;
    if (auto existing = open[path].lock()) {
        return existing;
    }
    auto face = std::make_shared<FontFace>(path);
    open[path] = face;
    return face;
}

} // namespace

Font::Font(std::string name, std::vector<std::shared_ptr<FontFace>> regular,
           std::vector<std::shared_ptr<FontFace>> bold)
    : Object(std::move(name)), regularFaces(std::move(regular)), boldFaces(std::move(bold)) {
    std::erase(regularFaces, nullptr);
    if (regularFaces.empty()) {
        throw ArgumentException("Font '" + this->name() + "' needs at least one face; pass the main face first");
    }
    // Pads a short bold chain with null and cuts a longer one, so every regular index is valid in
    // boldFaces too.
    boldFaces.resize(regularFaces.size());
}

Font::~Font() = default;

// Glyph index 0 means the face lacks the character. Chain order comes before real bold: if only
// regularFaces[1] has a character and boldFaces[1] is null, a bold request gets regularFaces[1]
// with syntheticBold set.
Font::FaceChoice Font::FaceFor(char32_t codepoint, bool bold) const {
    for (size_t i = 0; i < regularFaces.size(); ++i) {
        if (bold && boldFaces[i] && boldFaces[i]->GlyphIndex(codepoint) != 0) {
            return {boldFaces[i].get(), false};
        }
        if (regularFaces[i]->GlyphIndex(codepoint) != 0) {
            return {regularFaces[i].get(), bold};
        }
    }
    return MainFace(bold);
}

Font::FaceChoice Font::MainFace(bool bold) const {
    if (bold && boldFaces.front()) {
        return {boldFaces.front().get(), false};
    }
    return {regularFaces.front().get(), bold};
}

std::shared_ptr<Font> Font::FromFamilies(std::string name, std::span<const std::string> families) {
    std::vector<std::shared_ptr<FontFace>> regular;
    std::vector<std::shared_ptr<FontFace>> bold;
    for (const std::string& family : families) {
        const std::string path = FontLocator::FindFamily(family, false);
        if (path.empty()) {
            continue;
        }
        regular.push_back(OpenShared(path));
        const std::string boldPath = FontLocator::FindFamily(family, true);
        // The same path for both means there is no separate bold file. Null is pushed rather than
        // skipped, to keep the two chains in step.
        bold.push_back(boldPath.empty() || boldPath == path ? nullptr : OpenShared(boldPath));
    }
    if (regular.empty()) {
        std::string list;
        for (const std::string& family : families) {
            list += (list.empty() ? "" : ", ") + family;
        }
        throw IOException("None of the font families " + list + " is installed (fontconfig found none)");
    }
    return std::make_shared<Font>(std::move(name), std::move(regular), std::move(bold));
}

std::shared_ptr<Font> Font::Default() {
    static std::weak_ptr<Font> cached;
    // The weak reference does not keep the font alive: once its last user lets go, the next call
    // looks it up and builds it again.
    if (auto font = cached.lock()) {
        return font;
    }
    const std::string families[] = {"DejaVu Sans", "Droid Sans Fallback"};
    std::shared_ptr<Font> font;
    // Tested first because FromFamilies skips missing families, which would silently make the
    // fallback the main face.
    if (!FontLocator::FindFamily(families[0]).empty()) {
        font = FromFamilies("Default", families);
    } else {
        const std::string path = FontLocator::FindForLanguage("en");
        if (path.empty()) {
            throw IOException("No font is installed; install fonts-dejavu-core and fonts-droid-fallback");
        }
        Debug::LogWarning("DejaVu Sans is not installed; texts use " + path + " instead");
        std::vector<std::shared_ptr<FontFace>> regular{OpenShared(path)};
        const std::string cjk = FontLocator::FindFamily(families[1]);
        if (!cjk.empty()) {
            regular.push_back(OpenShared(cjk));
        }
        // No bold chain is passed here, so bold text from this font is synthesised.
        font = std::make_shared<Font>("Default", std::move(regular));
    }
    cached = font;
    return font;
}

} // namespace Engine

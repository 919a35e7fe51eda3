#include "engine/text/TextUtilities.h"

namespace Engine {

namespace {

bool CellContains(const CharacterInfo& c, Vector2 point) {
    return !c.isTruncated && point.x >= c.origin && point.x <= c.origin + c.xAdvance && point.y >= c.descender &&
           point.y <= c.ascender;
}

} // namespace

int TextUtilities::FindIntersectingLink(const TextInfo& textInfo, Vector2 point) {
    for (int link = 0; link < static_cast<int>(textInfo.linkInfo.size()); ++link) {
        const LinkInfo& info = textInfo.linkInfo[static_cast<size_t>(link)];
        const int end = info.linkTextfirstCharacterIndex + info.linkTextLength;
        for (int i = info.linkTextfirstCharacterIndex; i < end && i < static_cast<int>(textInfo.characterInfo.size());
             ++i) {
            if (i >= 0 && CellContains(textInfo.characterInfo[static_cast<size_t>(i)], point)) {
                return link;
            }
        }
    }
    return -1;
}

int TextUtilities::FindIntersectingCharacter(const TextInfo& textInfo, Vector2 point) {
    for (int i = 0; i < static_cast<int>(textInfo.characterInfo.size()); ++i) {
        if (CellContains(textInfo.characterInfo[static_cast<size_t>(i)], point)) {
            return i;
        }
    }
    return -1;
}

} // namespace Engine

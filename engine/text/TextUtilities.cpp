/*
 * Answers which link or character lies under a point and which rectangles a link covers, working
 * from the laid-out cells in TextInfo. A link is a run of character indices, so both link
 * functions walk that run and keep it within the character array, while the character search walks
 * the whole array. The two hit tests share CellContains and return the first match, so the lowest
 * index wins.
 */
#include "engine/text/TextUtilities.h"

#include <algorithm>

namespace Engine {

namespace {

// Both edges count as inside, so neighbouring cells share their border: origin 10 with advance 6
// covers 10 to 16, and a point at 16 goes to whichever cell is tested first.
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

void TextUtilities::GetLinkBoxes(const TextInfo& textInfo, int linkIndex, std::vector<Rect>& boxes) {
    boxes.clear();
    if (linkIndex < 0 || linkIndex >= static_cast<int>(textInfo.linkInfo.size())) {
        return;
    }
    const LinkInfo& info = textInfo.linkInfo[static_cast<size_t>(linkIndex)];
    const int end = std::min(info.linkTextfirstCharacterIndex + info.linkTextLength,
                             static_cast<int>(textInfo.characterInfo.size()));
    int line = -1;
    for (int i = std::max(info.linkTextfirstCharacterIndex, 0); i < end; ++i) {
        const CharacterInfo& c = textInfo.characterInfo[static_cast<size_t>(i)];
        if (c.isTruncated) {
            continue;
        }
        // A new line number opens a box and later cells on that line stretch it: cells 0 to 5 and
        // 5 to 12 give one box from 0 to 12.
        if (c.lineNumber != line) {
            boxes.push_back(Rect::MinMaxRect(c.origin, c.descender, c.origin + c.xAdvance, c.ascender));
            line = c.lineNumber;
            continue;
        }
        Rect& box = boxes.back();
        box = Rect::MinMaxRect(std::min(box.xMin(), c.origin), std::min(box.yMin(), c.descender),
                               std::max(box.xMax(), c.origin + c.xAdvance), std::max(box.yMax(), c.ascender));
    }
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

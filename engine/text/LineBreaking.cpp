#include "engine/text/LineBreaking.h"

#include <string_view>

namespace Engine {

namespace {

constexpr std::u32string_view Closing =
    U"、。，．：；！？）」』】〕〉》〗〙〛］｝・ーゝゞヽヾ々…‥ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
constexpr std::u32string_view Opening = U"（「『【〔〈《〖〘〚［｛“‘";

} // namespace

bool LineBreaking::IsWhitespace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000 || c == 0x00A0 || (c >= 0x2000 && c <= 0x200B);
}

bool LineBreaking::IsCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || // Hangul Jamo
           (c >= 0x2E80 && c <= 0x2FFF) || // radicals
           (c >= 0x3000 && c <= 0x303F) || // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) || // kana
           (c >= 0x3100 && c <= 0x31FF) || // bopomofo, kana extensions
           (c >= 0x3400 && c <= 0x4DBF) || // extension A
           (c >= 0x4E00 && c <= 0x9FFF) || // unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) || // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) || // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF); // supplementary ideographs
}

bool LineBreaking::IsClosingPunctuation(char32_t c) {
    return Closing.find(c) != std::u32string_view::npos;
}

bool LineBreaking::IsOpeningPunctuation(char32_t c) {
    return Opening.find(c) != std::u32string_view::npos;
}

bool LineBreaking::CanBreakBetween(char32_t before, char32_t after) {
    if (!IsCjk(before) && !IsCjk(after)) {
        return false;
    }
    if (IsWhitespace(before) || IsWhitespace(after)) {
        return false;
    }
    if (IsClosingPunctuation(after) || IsOpeningPunctuation(before)) {
        return false;
    }
    // Latin punctuation after a CJK character stays with it ("漢字," or "漢字!").
    if (after < 0x80 &&
        !((after >= U'0' && after <= U'9') || (after >= U'A' && after <= U'Z') || (after >= U'a' && after <= U'z'))) {
        return false;
    }
    return true;
}

} // namespace Engine

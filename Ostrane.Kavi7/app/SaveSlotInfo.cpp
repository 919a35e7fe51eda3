/*
 * Turns a save's file name into a checked date and its picture into a texture. The constructor
 * parses the name first, so a bad name throws before the thumbnail is looked for. LoadThumbnail
 * then goes from existence to header size to full decode, and the slot's texture is replaced only
 * once all of these have passed.
 */
#include "Ostrane.Kavi7/app/SaveSlotInfo.h"

#include <algorithm>
#include <charconv>

#include "Ostran.Core/imaging/ImageHeaderReader.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/Texture2D.h"
#include "engine/io/File.h"

namespace Ostrane::Kavi7::App {

namespace {

// Thumbnails are small pictures; a file far bigger than any is not read into memory.
constexpr std::uint64_t MaxThumbnailBytes = 64ull << 20;

// Reads count digits starting at at, such as "27" at 8 in 2026-12-27_21-05-09. The caller must
// have checked the length already; name serves only the error text.
int Digits(std::string_view text, size_t at, size_t count, std::string_view name) {
    int value = 0;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + count, value);
    // from_chars takes a leading minus and stops at the first non-digit, so "-5" is refused by the
    // sign test and "5x" because end falls short.
    if (error != std::errc() || end != first + count || *first == '+' || *first == '-') {
        throw Engine::FormatException("Save name '" + std::string(name) + "' is not a date (yyyy-MM-dd_HH-mm-ss)");
    }
    return value;
}

} // namespace

SaveDate ParseSaveDate(std::string_view name) {
    const auto bad = [name] {
        return Engine::FormatException("Save name '" + std::string(name) + "' is not a date (yyyy-MM-dd_HH-mm-ss)");
    };
    // The length comes first because the indexes here and the digit reads below, up to 18, rely on
    // it.
    if (name.size() != 19 || name[4] != '-' || name[7] != '-' || name[10] != '_' || name[13] != '-' ||
        name[16] != '-') {
        throw bad();
    }
    SaveDate date{Digits(name, 0, 4, name),  Digits(name, 5, 2, name),  Digits(name, 8, 2, name),
                  Digits(name, 11, 2, name), Digits(name, 14, 2, name), Digits(name, 17, 2, name)};
    // February gets 29 days here and the leap test takes the last one away again: 2000 and 2024
    // keep it, 1900 and 2023 do not.
    static constexpr int DaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth[date.month - 1] ||
        (date.month == 2 && date.day == 29 && !leap) || date.hour > 23 || date.minute > 59 || date.second > 59) {
        throw bad();
    }
    return date;
}

// fileInfo is declared before saveDate, so the name has been moved in by the time it is parsed.
SaveSlotInfo::SaveSlotInfo(SaveFileInfo info, bool loadThumbnail)
    : fileInfo(std::move(info)), saveDate(ParseSaveDate(fileInfo.name)) {
    if (!Engine::File::Exists(fileInfo.thumbnailPath)) {
        Engine::Debug::LogWarning("Save " + fileInfo.name + " has no thumbnail at " + fileInfo.thumbnailPath);
        return;
    }
    if (loadThumbnail) {
        LoadOwnThumbnail();
    }
}

bool SaveSlotInfo::LoadThumbnail(const std::string& path) {
    if (!Engine::File::Exists(path)) {
        Engine::Debug::LogWarning("No thumbnail at " + path + "; the slot shows none");
        return false;
    }
    const std::vector<std::uint8_t> bytes = Engine::File::ReadAllBytes(path, MaxThumbnailBytes);
    const Ostran::Core::ImageSize size = Ostran::Core::ImageHeaderReader::GetDimensions(bytes);
    // The header only sizes the first texture; the decoder's own size wins, and a header claiming a
    // huge picture is refused before anything is allocated.
    try {
        // Negative dimensions become 0, since the cast to unsigned would make them enormous.
        Engine::ImageCodec::CheckSize(static_cast<std::uint64_t>(std::max(size.width, 0)),
                                      static_cast<std::uint64_t>(std::max(size.height, 0)), path, {});
    } catch (const Engine::FormatException& error) {
        Engine::Debug::LogError(error.what());
        return false;
    }
    auto texture = std::make_shared<Engine::Texture2D>(std::clamp(size.width, 1, Engine::Texture2D::MaxSize),
                                                       std::clamp(size.height, 1, Engine::Texture2D::MaxSize));
    if (!texture->LoadImage(bytes)) {
        return false;
    }
    picture = std::move(texture);
    return true;
}

} // namespace Ostrane::Kavi7::App

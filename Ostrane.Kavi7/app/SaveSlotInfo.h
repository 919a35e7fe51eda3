#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine {
class Texture2D;
}

namespace Ostrane::Kavi7::App {

// One save file as the save lists show it.
struct SaveFileInfo {
    static constexpr std::string_view DatePattern = "%Y-%m-%d_%H-%M-%S";

    std::string name;          // the file name without its ending: the date and time it was started
    std::string thumbnailPath; // the thumbnail image beside the save
};

// The local date and time a save was started, read back from its name.
struct SaveDate {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const SaveDate&) const = default;
};

// Throws Engine::FormatException naming the text unless it is exactly a date in the save-name pattern
// (2026-12-27_21-05-09), with month, day and time in range.
[[nodiscard]] SaveDate ParseSaveDate(std::string_view name);

// A save slot: its record, its date and, once loaded, its thumbnail. Main thread only.
class SaveSlotInfo {
public:
    // Throws Engine::FormatException for a name that is not a date (the list skips such files). A
    // missing thumbnail is a warning; the slot is listed without one.
    SaveSlotInfo(SaveFileInfo info, bool loadThumbnail);

    [[nodiscard]] const SaveFileInfo& info() const { return fileInfo; }
    [[nodiscard]] const SaveDate& date() const { return saveDate; }
    // Shared: the list items show the same texture. Null until loaded.
    [[nodiscard]] const std::shared_ptr<Engine::Texture2D>& thumbnail() const { return picture; }

    bool LoadOwnThumbnail() { return LoadThumbnail(fileInfo.thumbnailPath); }
    // A new texture each time. A missing file is a warning; an image whose header is unreadable throws
    // the header reader's error; a damaged or oversized picture logs an error. Either way false and the
    // thumbnail stays as it was.
    bool LoadThumbnail(const std::string& path);

private:
    SaveFileInfo fileInfo;
    SaveDate saveDate;
    std::shared_ptr<Engine::Texture2D> picture;
};

} // namespace Ostrane::Kavi7::App

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/TypeName.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "engine/io/XmlRecord.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

namespace Ostran::Core {

// Reads and writes one record type as XML: from a text asset of the resources folders, from a file, or
// to a file. A failed read leaves the record at its defaults, never half filled.
class XmlLoader {
public:
    // False without logging for a missing or empty asset; false with one error naming T for a document
    // that does not fit T. On success the record's after-read hook has run once.
    template <Engine::XmlDescribed T>
    static bool TryLoadResource(std::string_view path, T& record) {
        record = T{};
        const std::shared_ptr<Engine::TextAsset> asset = Engine::Resources::TryLoad<Engine::TextAsset>(path);
        if (!asset || asset->bytes().empty()) {
            return false;
        }
        try {
            record = Engine::XmlRecord::Read<T>(asset->text(), path);
            return true;
        } catch (const std::exception& error) {
            record = T{};
            Engine::Debug::LogError("Could not read a " + Engine::TypeName<T>() + " from resource '" +
                                    std::string(path) + "': " + error.what());
            return false;
        }
    }

    // False when there is no file. A bad document or an unreadable file throws (FormatException,
    // IOException) with the record left at its defaults. The after-read hook is not run here.
    template <Engine::XmlDescribed T>
    static bool TryLoadFile(const std::string& path, T& record) {
        record = T{};
        if (!Engine::File::Exists(path)) {
            return false;
        }
        record = Engine::XmlRecord::ReadFile<T>(path, Engine::XmlReadOptions{.runAfterRead = false});
        return true;
    }

    // Writes the record to directory/fileName, replacing an existing file atomically.
    template <Engine::XmlDescribed T>
    static void SaveToFile(std::string_view directory, std::string_view fileName, const T& record) {
        Engine::XmlRecord::WriteFile(Engine::Path::Combine(directory, fileName), record);
    }
};

} // namespace Ostran::Core

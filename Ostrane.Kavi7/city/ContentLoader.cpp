/*
 * Loads the city's look presets, cell styles and items from XML resources, makes materials from
 * picture files, and writes definitions, sample data and copies of the streaming assets to disk.
 * LoadDefinitions starts at the manifest and passes each header to MakeDefinition and then
 * AppendItems, with ResourcePath turning file names into resource paths. Failures fall into two
 * groups: an unreadable manifest or cell data file throws, while an empty manifest, a style
 * without a pair list or an unreadable items file is logged and yields less content. File names
 * that come from the content are checked before they are used to open or write a file.
 */
#include "Ostrane.Kavi7/city/ContentLoader.h"

#include "Ostran.Core/content/XmlLoader.h"
#include "Ostran.Core/extensions/Util.h"
#include "Ostrane.Kavi7/city/SampleDataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/io/Path.h"
#include "engine/io/XmlRecord.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StreamingAssets.h"

namespace Ostrane::Kavi7::City {

namespace {

// A content file name must stay inside the content folder.
bool IsSafeFileName(std::string_view name) {
    // Backslashes are refused outright because the loop below splits only at '/', and a ".."
    // between backslashes would pass it unseen.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // Looks at the name one part at a time: "a/../b" is refused at its second part, while "a..b"
    // is a single part and passes. Since `end` stops at the size of the name, the last round sets
    // `start` beyond it and ends the loop.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::shared_ptr<Engine::Texture2D> ToTexture(const Engine::DecodedImage& image, const std::string& name) {
    // Any channel count other than 4 or 3 is taken as a single channel.
    const Engine::TextureFormat format = image.channels == 4   ? Engine::TextureFormat::RGBA32
                                         : image.channels == 3 ? Engine::TextureFormat::RGB24
                                                               : Engine::TextureFormat::R8;
    auto texture = std::make_shared<Engine::Texture2D>(image.width, image.height, format, false);
    texture->LoadRawTextureData(image.pixels);
    texture->SetName(name);
    return texture;
}

} // namespace

// The picture folders are read from `config`, because `settings` has been moved from by then. This
// needs `config` to be declared before `imageFiles`, as members are initialised in the order of
// their declaration.
ContentLoader::ContentLoader(ContentLoaderSettings settings)
    : config(std::move(settings)), imageFiles(config.pictureFolders) {}

std::string ContentLoader::StripExtension(std::string_view fileName) {
    const std::string_view extension = Extension;
    std::string result(fileName);
    // Removes the extension wherever it occurs, not just at the end: for ".xml", "a.xml.b.xml"
    // would become "a.b". The extension must not be empty, since an empty text is found at every
    // position and the loop would not end.
    for (size_t at = result.find(extension); at != std::string::npos; at = result.find(extension, at)) {
        result.erase(at, extension.size());
    }
    return result;
}

std::string ContentLoader::ResourcePath(std::string_view fileName) const {
    return config.resourcesFolder + Separator + StripExtension(fileName);
}

std::vector<ContentEntry> ContentLoader::ParseTable() const {
    const std::string path = ResourcePath(LookPresetTableName);
    ContentEntryTable table;
    if (!Ostran::Core::XmlLoader::TryLoadResource(path, table)) {
        Engine::Debug::LogError("No look-preset table could be read at " + path);
        return {};
    }
    // A table that was read but lists nothing gives the same empty result as an unreadable one;
    // only the log tells them apart.
    if (table.entries.empty()) {
        Engine::Debug::LogError("The look-preset table lists no presets: " + path);
        return {};
    }
    return table.entries;
}

std::optional<ContentDefinitions> ContentLoader::LoadDefinitions() const {
    ContentDefinitions definitions;
    definitions.cells.reserve(8);
    definitions.items.reserve(32);
    const std::string manifestPath = ResourcePath(ManifestName);
    ContentManifest manifest;
    if (!Ostran::Core::XmlLoader::TryLoadResource(manifestPath, manifest)) {
        throw Engine::IOException("The city content manifest cannot be read: " + manifestPath);
    }
    if (manifest.headers.empty()) {
        Engine::Debug::LogError("The city content manifest lists no cell style: " + manifestPath);
        return std::nullopt;
    }
    for (ColourPairDefinition& header : manifest.headers) {
        // Skipped before its files are opened, so a debug style with a missing data file cannot
        // stop a build that does not use it.
        if (header.debugOnly && !config.debugBuild) {
            continue;
        }
        // The header is moved into MakeDefinition on the next line, and AppendItems still needs
        // its items file and identifier afterwards, hence the copy.
        ColourPairDefinition kept = header;
        if (auto definition = MakeDefinition(std::move(header))) {
            definitions.cells.push_back(std::move(definition));
        }
        // Does not depend on the definition above, so a style left out for want of a pair list
        // still adds its items.
        if (!kept.itemsFile.empty()) {
            AppendItems(kept, definitions.items);
        }
    }
    // Also reached when the manifest lists only debug styles and this is not a debug build.
    if (definitions.cells.empty()) {
        Engine::Debug::LogError("No cell style of the city content could be read");
        return std::nullopt;
    }
    return definitions;
}

std::shared_ptr<CellDefinition> ContentLoader::MakeDefinition(ColourPairDefinition header) const {
    if (!IsSafeFileName(header.dataFile)) {
        throw Engine::IOException("The cell style '" + header.identifier + "' names the data file '" + header.dataFile +
                                  "', which is not a file inside the content folder");
    }
    const std::string dataPath = ResourcePath(header.dataFile);
    CellDefinitionData data;
    if (!Ostran::Core::XmlLoader::TryLoadResource(dataPath, data)) {
        throw Engine::IOException("The data file of the cell style '" + header.identifier +
                                  "' cannot be read: " + dataPath);
    }
    // Must come before `data` is moved into the definition below. The null result tells
    // LoadDefinitions to leave the style out and go on with the next.
    if (data.FindPairList() == nullptr) {
        Engine::Debug::LogError("The cell style data file has no pair list, so the style is left out: " + dataPath);
        return nullptr;
    }
    // Decided by the identifier alone, and set here because the header is moved away on the next
    // line.
    header.isDefault = header.identifier == DefaultStyleId;
    return std::make_shared<CellDefinition>(std::move(header), std::move(data));
}

void ContentLoader::AppendItems(const ColourPairDefinition& header,
                                std::vector<std::shared_ptr<ItemDefinition>>& items) const {
    ItemDefinitionList list;
    const std::string itemsPath = ResourcePath(header.itemsFile);
    // The name is checked first, and the `||` then keeps the loader from being called with a
    // refused one. Unlike a bad data file, this is only logged, since a style can do without
    // items.
    if (!IsSafeFileName(header.itemsFile) || !Ostran::Core::XmlLoader::TryLoadResource(itemsPath, list)) {
        Engine::Debug::LogError("The items file '" + header.itemsFile + "' of the cell style '" + header.identifier +
                                "' cannot be read; the style offers no items");
        return;
    }
    for (ItemDefinition& item : list.items) {
        items.push_back(std::make_shared<ItemDefinition>(std::move(item)));
    }
}

MaterialEntry ContentLoader::CreateMaterialFromImage(const std::string& path, const Ostran::Core::AspectRatio& ratio,
                                                     bool chosenByPlayer) {
    // A picture just picked and one named by a save go through different checks. The file is read
    // from the path that the check returns, while the material's name further down uses the path
    // as it was given.
    const std::string file = chosenByPlayer ? imageFiles.AcceptChosen(path) : imageFiles.CheckSaved(path);
    const std::vector<std::uint8_t> bytes = Engine::File::ReadAllBytes(file, PlayerImageFiles::MaxFileBytes);
    const Engine::DecodedImage image = Engine::ImageCodec::Decode(bytes, file);
    std::shared_ptr<Engine::Texture2D> texture = Ostran::Core::Util::CropToAspect(ToTexture(image, file), ratio);
    texture->SetWrapMode(Engine::TextureWrapMode::Clamp);
    texture->Apply(false);
    const MaterialEntry* templateEntry = nullptr;
    for (const MaterialEntry& candidate : config.materialTemplates) {
        // The first template with this ratio wins; entries without a material are passed over, so
        // the copy below always has something to copy.
        if (candidate.ratio == ratio && candidate.material) {
            templateEntry = &candidate;
            break;
        }
    }
    if (templateEntry == nullptr) {
        throw Engine::InvalidOperationException("No image material template has the aspect ratio " + ratio.ToString());
    }
    // A copy, so that setting the texture and name leaves the shared template as it is for the
    // next picture.
    auto material = std::make_shared<Engine::Material>(*templateEntry->material);
    material->SetTexture(TextureProperty, texture.get());
    material->SetName(path + ratio.ToString());
    // The material was given a plain pointer to the texture, and the entry carries the shared
    // pointer beside it.
    return MaterialEntry{.index = -1, .material = std::move(material), .ratio = ratio, .name = {}, .texture = texture};
}

Engine::ResourceRequest<Engine::TextAsset> ContentLoader::LoadAsync() {
    // Calling this again starts another request and replaces the one kept here. LoadDefinitions
    // does not use the request; it reads the manifest itself.
    started = true;
    resourceRequest = Engine::Resources::LoadAsync<Engine::TextAsset>(ResourcePath(ManifestName));
    return resourceRequest;
}

void ContentLoader::ExportDefinitions(const std::vector<std::shared_ptr<CellDefinition>>& definitions,
                                      const std::string& folder) {
    // All names are checked before the first write, so a bad one late in the list does not leave
    // half an export behind.
    for (const auto& definition : definitions) {
        if (!IsSafeFileName(definition->header.dataFile)) {
            throw Engine::IOException("The cell style '" + definition->header.identifier + "' names the data file '" +
                                      definition->header.dataFile + "', which is not a file inside " + folder);
        }
    }
    Engine::Directory::CreateDirectory(folder);
    ContentManifest manifest;
    for (const auto& definition : definitions) {
        manifest.headers.push_back(definition->header);
        CellDefinitionData data;
        for (const auto& table : definition->tables) {
            // Tables are copied into the data, so the definitions stay as they were. Each table
            // pointer, and the single table below, must be set.
            data.tableSet.tables.push_back(*table);
        }
        data.cellTable = *definition->singleTable;
        // MakeDefinition leaves out a style whose data has no pair list, so the exported data is
        // given one, without content.
        data.pairLists.emplace_back();
        const std::string path = Engine::Path::Combine(folder, definition->header.dataFile);
        // A data file name may contain folders, such as "a/b", so the parent folder is made for
        // each file.
        Engine::Directory::CreateDirectory(Engine::Path::GetDirectoryName(path));
        Engine::XmlRecord::WriteFile(path, data);
    }
    // Written last, so a failure on a data file ends the export before this manifest is written.
    Engine::XmlRecord::WriteFile(Engine::Path::Combine(folder, ExportedManifestFile), manifest);
}

std::string ContentLoader::WriteSampleData(const std::string& dataFolder) {
    const std::string folder = Engine::Path::Combine(dataFolder, SampleDataFile::FolderName);
    Engine::Directory::CreateDirectory(folder);
    SampleDataFile file;
    file.value = -1;
    file.flag = false;
    SampleDataRecord record;
    record.name = SampleDataFile::RecordName;
    record.ratios.push_back({1, 1});
    record.colour = {1.f, 1.f, 1.f, 1.f};
    record.firstValue = 1;
    record.secondValue = 1;
    // The record must be complete by this point, because it is moved into the file.
    file.records.push_back(std::move(record));
    const std::string path = Engine::Path::Combine(folder, SampleDataFile::FileName);
    Engine::XmlRecord::WriteFile(path, file);
    Engine::Debug::LogWarning("Wrote the sample content data to " + path);
    return path;
}

int ContentLoader::CopyStreamingAssets(const std::string& destinationRoot, const std::string& folderName) {
    if (!IsSafeFileName(folderName)) {
        throw Engine::ArgumentException("'" + folderName + "' is not a folder inside the streaming assets");
    }
    const std::string source = Engine::Path::Combine(Engine::StreamingAssets::root(), folderName);
    const std::string destination = Engine::Path::Combine(destinationRoot, folderName);
    // An existing destination folder counts as already copied: nothing in it is refreshed, and the
    // folder has to be removed before a new copy is made.
    if (Engine::Directory::Exists(destination)) {
        return 0;
    }
    Engine::Directory::CreateDirectory(destination);
    // A missing source is no error. The destination is created all the same and stays empty, so
    // later calls stop at the check above.
    const std::vector<std::string> files =
        Engine::Directory::Exists(source) ? Engine::Directory::GetFiles(source) : std::vector<std::string>{};
    for (const std::string& file : files) {
        if (Engine::Path::GetExtension(file) == SkippedCopyExtension) {
            continue;
        }
        std::string name = Engine::Path::GetFileName(file);
        const std::string_view removed = RemovedCopyText;
        // Takes out each occurrence, searching on from the place of the last cut. The removed text
        // must not be empty, or the loop would not end.
        for (size_t at = name.find(removed); at != std::string::npos; at = name.find(removed, at)) {
            name.erase(at, removed.size());
        }
        Engine::File::Copy(file, Engine::Path::Combine(destination, name), true);
    }
    return static_cast<int>(files.size());
}

} // namespace Ostrane::Kavi7::City

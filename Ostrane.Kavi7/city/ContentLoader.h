#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ostran.Core/records/AspectRatio.h"
#include "Ostrane.Kavi7/city/CellDefinition.h"
#include "Ostrane.Kavi7/city/ContentEntry.h"
#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "Ostrane.Kavi7/city/ItemPreviewRenderer.h"
#include "Ostrane.Kavi7/city/MaterialEntry.h"
#include "Ostrane.Kavi7/city/PlayerImageFiles.h"
#include "engine/image/Sprite.h"
#include "engine/resources/ResourceRequest.h"
#include "engine/resources/TextAsset.h"

namespace Ostrane::Kavi7::City {

// What the content setup authors: where the city's content lies and the assets that go with it.
struct ContentLoaderSettings {
#ifdef NDEBUG
    static constexpr bool IsDebugBuild = false;
#else
    static constexpr bool IsDebugBuild = true;
#endif

    std::string resourcesFolder = "City"; // under the resources folder
    std::shared_ptr<IItemPreviewRenderer> previewRenderer = std::make_shared<BlankPreviewRenderer>();
    std::shared_ptr<Engine::Sprite> emptyItemSprite;
    std::vector<MaterialEntry> materialTemplates; // one per aspect ratio, for image materials
    std::vector<MaterialEntry> materialEntries;   // what option components pick from
    std::vector<std::string> pictureFolders = PlayerImageFiles::DefaultFolders();
    bool debugBuild = IsDebugBuild; // styles flagged debug-only load only then
};

// Everything LoadDefinitions read, in manifest order.
struct ContentDefinitions {
    std::vector<std::shared_ptr<CellDefinition>> cells;
    std::vector<std::shared_ptr<ItemDefinition>> items;
};

// Reads the city's content from XML text resources under its folder and makes image materials.
// Main thread only.
class ContentLoader {
public:
    static constexpr const char* Separator = "/";
    static constexpr const char* Extension = ".xml";
    static constexpr const char* ManifestName = "Manifest";
    static constexpr const char* LookPresetTableName = "LookPresets";
    static constexpr const char* DefaultStyleId = "meadow";
    static constexpr const char* TextureProperty = "_MainTex";
    static constexpr const char* ExportedManifestFile = "Manifest.xml";
    static constexpr const char* SkippedCopyExtension = ".meta";
    static constexpr const char* RemovedCopyText = ".template";

    explicit ContentLoader(ContentLoaderSettings settings = {});

    // The look presets in file order; an error line and an empty list when the table is missing or empty.
    [[nodiscard]] std::vector<ContentEntry> ParseTable() const;

    // Throws Engine::IOException naming the path when the manifest or a listed style's data file cannot
    // be read. Nothing (with an error line) when the manifest lists no style or no style could be made.
    // A style whose items file cannot be read keeps no items (error line); loading goes on.
    [[nodiscard]] std::optional<ContentDefinitions> LoadDefinitions() const;

    [[nodiscard]] std::vector<MaterialEntry> GetMaterialEntries() const { return config.materialEntries; }

    // A material showing the picture in the file, cropped to the ratio around its centre, from the
    // template of that ratio. The path must be one PlayerImageFiles accepts for a save (chosen false)
    // or a chooser (chosen true). Throws Engine::IOException for a refused or unreadable file,
    // Engine::FormatException for one that is no picture, Engine::InvalidOperationException when no
    // template has the ratio.
    [[nodiscard]] MaterialEntry CreateMaterialFromImage(const std::string& path, const Ostran::Core::AspectRatio& ratio,
                                                        bool chosenByPlayer = false);

    // Starts loading the content's entry file in the background; every call starts a new load.
    Engine::ResourceRequest<Engine::TextAsset> LoadAsync();
    [[nodiscard]] bool loadStarted() const { return started; }
    [[nodiscard]] const Engine::ResourceRequest<Engine::TextAsset>& request() const { return resourceRequest; }

    // The resource path of a content file: folder, separator, name without the extension text.
    [[nodiscard]] std::string ResourcePath(std::string_view fileName) const;
    // Every occurrence of the extension text removed, also in the middle of the name.
    [[nodiscard]] static std::string StripExtension(std::string_view fileName);

    [[nodiscard]] const ContentLoaderSettings& settings() const { return config; }

    // Content preparation, never called by the game itself.
    // Writes each style's tables (without its sky links, as an empty pair list) under its data file name
    // and a manifest of their headers into the folder. Throws Engine::IOException for a data file name
    // that would leave the folder, before anything is written.
    static void ExportDefinitions(const std::vector<std::shared_ptr<CellDefinition>>& definitions,
                                  const std::string& folder);
    // Copies the files (not the sub-folders) of <streaming assets>/<folderName> into
    // <destinationRoot>/<folderName>, leaving out SkippedCopyExtension files and removing RemovedCopyText
    // from the copies' names. Copies nothing when the destination exists. Returns the number of source
    // files looked at.
    static int CopyStreamingAssets(const std::string& destinationRoot, const std::string& folderName);
    // Writes the sample data file (SampleDataFile) into <dataFolder>/SampleData, creating the folders,
    // and returns its path (also logged as a warning, so the author finds it).
    static std::string WriteSampleData(const std::string& dataFolder);

private:
    [[nodiscard]] std::shared_ptr<CellDefinition> MakeDefinition(ColourPairDefinition header) const;
    void AppendItems(const ColourPairDefinition& header, std::vector<std::shared_ptr<ItemDefinition>>& items) const;

    ContentLoaderSettings config;
    PlayerImageFiles imageFiles;
    Engine::ResourceRequest<Engine::TextAsset> resourceRequest;
    bool started = false;
};

} // namespace Ostrane::Kavi7::City

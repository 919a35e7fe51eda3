/*
 * Checks how ContentLoader turns a manifest and the files it names into styles, items and look
 * presets, and how it makes materials from pictures and writes content back out. Most tests write
 * small XML files into a ContentFixture and then point a loader at that folder through its
 * settings. The failure tests separate problems that are logged while loading goes on from those
 * that throw. ImageMaterialTest works on real files in a temporary folder instead, with one
 * picture folder that the loader knows and one that it does not.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/city/ContentLoader.h"
#include "Ostrane.Kavi7/city/SampleDataFile.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/image/Texture2D.h"
#include "engine/io/XmlRecord.h"
#include "engine/render/Shader.h"
#include "engine/resources/StreamingAssets.h"
#include "tests/Ostrane.Kavi7/fakes/ContentFixture.h"
#include "tests/engine/support/TempFolder.h"

using namespace Ostrane::Kavi7;
using City::ContentLoader;

namespace {

// The arguments go into the XML unescaped, so they must not contain markup characters. An empty
// items argument means that the style has no items file.
std::string Header(const std::string& id, const std::string& data, const std::string& items, bool debugOnly = false) {
    return "<ColourPairDefinition><identifier>" + id + "</identifier><name>" + id + "</name><dataFile>" + data +
           "</dataFile><itemsFile>" + items + "</itemsFile><debugOnly>" + (debugOnly ? "true" : "false") +
           "</debugOnly></ColourPairDefinition>";
}

// Takes headers already joined together. An empty string gives a manifest that is well formed but
// lists no style.
std::string Manifest(const std::string& headers) {
    return "<ContentManifest><headers>" + headers + "</headers></ContentManifest>";
}

// A small style that loads without errors. Its pair list is empty but present; the failure test
// below drops a style whose file has none.
constexpr const char* Data = R"(<CellDefinitionData>
  <tableSet><Table name="t"><Tier><Candidate value="Buildings/a"/></Tier></Table></tableSet>
  <cellTable name="ground"><Tier><Candidate value="Cells/g"/></Tier></cellTable>
  <pairList/>
</CellDefinitionData>)";

std::string Items(const std::string& id) {
    return "<ItemDefinitionList><items><ItemDefinition><identifier>" + id +
           "</identifier><prefabPath>Parts/p</prefabPath></ItemDefinition></items></ItemDefinitionList>";
}

} // namespace

TEST(ContentLoader, StripsEveryOccurrenceOfTheExtension) {
    EXPECT_EQ(ContentLoader::StripExtension("a.xml"), "a");
    EXPECT_EQ(ContentLoader::StripExtension("a.xml.b.xml"), "a.b");
    EXPECT_EQ(ContentLoader::StripExtension("plain"), "plain");
    // The extension is cut out wherever it occurs, not just at the end, so "x.xmly.xml" becomes
    // "xy" before the folder is put in front.
    EXPECT_EQ(ContentLoader(City::ContentLoaderSettings{.resourcesFolder = "C"}).ResourcePath("x.xmly.xml"), "C/xy");
}

TEST(ContentLoader, ReadsStylesInManifestOrderWithTheirItems) {
    Fakes::ContentFixture content("loader-order");
    // The identifier b is listed twice, first without items and then with them, and dbg is for
    // debug builds. Loading must keep both b entries in their places and must not merge them.
    content.Write("C/Manifest.xml", Manifest(Header("meadow", "m.xml", "mi.xml") + Header("b", "b.xml", "") +
                                             Header("dbg", "b.xml", "", true) + Header("b", "b.xml", "bi.xml")));
    content.Write("C/m.xml", Data);
    content.Write("C/b.xml", Data);
    content.Write("C/mi.xml", Items("one"));
    content.Write("C/bi.xml", Items("two"));
    for (const bool debugBuild : {false, true}) {
        SCOPED_TRACE(debugBuild);
        const ContentLoader loader(City::ContentLoaderSettings{.resourcesFolder = "C", .debugBuild = debugBuild});
        Engine::LogCapture log;
        const auto definitions = loader.LoadDefinitions();
        ASSERT_TRUE(definitions.has_value());
        std::vector<std::string> ids;
        for (const auto& cell : definitions->cells) {
            ids.push_back(cell->header.identifier);
        }
        // A debug build reads four styles. Otherwise dbg is skipped and the order of the others
        // stays the same.
        EXPECT_EQ(ids, debugBuild ? (std::vector<std::string>{"meadow", "b", "dbg", "b"})
                                  : (std::vector<std::string>{"meadow", "b", "b"}));
        // The default is the first style of the manifest.
        EXPECT_TRUE(definitions->cells[0]->header.isDefault);
        EXPECT_FALSE(definitions->cells[1]->header.isDefault);
        // Two in both builds, because dbg and the first b name no items file.
        ASSERT_EQ(definitions->items.size(), 2u);
        EXPECT_EQ(definitions->items[0]->identifier, "one");
        EXPECT_EQ(definitions->items[1]->identifier, "two");
        // An empty items file name is not an error, unlike the name of a file that is missing.
        EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
    }
}

TEST(ContentLoader, FailuresOfOneFileAndOfTheWholeContent) {
    Fakes::ContentFixture content("loader-failures");
    content.Write("C/good.xml", Data);
    content.Write("C/nopairs.xml", R"(<CellDefinitionData><cellTable name="g"/></CellDefinitionData>)");
    // The angles are separated by a semicolon here, which makes the data file unreadable; the
    // export test further down uses a comma.
    content.Write("C/badangle.xml", R"(<CellDefinitionData><tableSet><Table name="t" angles="0;90">
        <Tier><Candidate value="x"/></Tier></Table></tableSet><pairList/></CellDefinitionData>)");
    content.Write("C/broken.xml", "<CellDefinitionData><tableSet>");
    struct Case {
        const char* name;
        std::string manifest;
        size_t cells;      // read when no error is thrown
        const char* error; // text of the exception, or of an error line
        bool throws;
    };
    // A problem with an items file is logged and the style is kept, and a style without a pair
    // list is logged and dropped. A data file that is missing, malformed or outside the folder
    // ends the load with an exception. "../C/good.xml" leads back to a file that exists, so it is
    // the path that is refused, not a missing file.
    const Case cases[] = {
        {"missing items file goes on", Manifest(Header("a", "good.xml", "none.xml")), 1, "none.xml", false},
        {"no pair list drops the style", Manifest(Header("a", "nopairs.xml", "") + Header("b", "good.xml", "")), 1,
         "C/nopairs", false},
        {"no style read", Manifest(Header("a", "nopairs.xml", "")), 0, "No cell style", false},
        {"no header", Manifest(""), 0, "lists no cell style", false},
        {"missing data file", Manifest(Header("a", "absent.xml", "")), 0, "C/absent", true},
        {"bad angle", Manifest(Header("a", "badangle.xml", "")), 0, "C/badangle", true},
        {"broken data file", Manifest(Header("a", "broken.xml", "")), 0, "C/broken", true},
        {"data file outside the folder", Manifest(Header("a", "../C/good.xml", "")), 0, "../C/good.xml", true},
        {"items file outside the folder", Manifest(Header("a", "good.xml", "/etc/passwd")), 1, "/etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manifest is replaced for each case, while the data files written above are shared by
        // the cases.
        content.Write("C/Manifest.xml", c.manifest);
        const ContentLoader loader(City::ContentLoaderSettings{.resourcesFolder = "C"});
        Engine::LogCapture log;
        if (c.throws) {
            try {
                (void)loader.LoadDefinitions();
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "no error";
            } catch (const Engine::IOException& error) {
                EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
            }
            continue;
        }
        const auto definitions = loader.LoadDefinitions();
        // No result counts as zero styles. The next check adds that the loader returns no value,
        // not an empty list, when it read none.
        EXPECT_EQ(definitions ? definitions->cells.size() : 0u, c.cells);
        EXPECT_EQ(definitions.has_value(), c.cells > 0);
        EXPECT_TRUE(log.Contains(Engine::LogType::Error, c.error));
    }
    // A missing manifest throws, whereas the manifest without headers above is just logged.
    const ContentLoader nowhere(City::ContentLoaderSettings{.resourcesFolder = "Nowhere"});
    EXPECT_THROW((void)nowhere.LoadDefinitions(), Engine::IOException);
}

TEST(ContentLoader, LookPresetTableMissingOrEmptyGivesAnEmptyListAndAnError) {
    Fakes::ContentFixture content("loader-presets");
    const ContentLoader loader(City::ContentLoaderSettings{.resourcesFolder = "C"});
    // The first pass runs before the file exists and the second with an empty table. The cast
    // gives both list elements the same type, without which the loop's list type could not be
    // deduced.
    for (const char* table : {static_cast<const char*>(nullptr), "<ContentEntryTable/>"}) {
        SCOPED_TRACE(table ? table : "missing");
        if (table != nullptr) {
            content.Write("C/LookPresets.xml", table);
        }
        Engine::LogCapture log;
        EXPECT_TRUE(loader.ParseTable().empty());
        // Exactly one error in either case, so an empty table is not reported twice.
        EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);
    }
    content.Write("C/LookPresets.xml",
                  R"(<ContentEntryTable><ContentEntry id="a"/><ContentEntry id="b"/></ContentEntryTable>)");
    // The same loader now finds the entries, so its earlier empty answers were not remembered.
    const auto entries = loader.ParseTable();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].identifier, "b");
}

TEST(ContentLoader, EveryLoadAsyncStartsANewRequest) {
    Fakes::ContentFixture content("loader-async");
    content.Write("C/Manifest.xml", Manifest(""));
    ContentLoader loader(City::ContentLoaderSettings{.resourcesFolder = "C"});
    EXPECT_FALSE(loader.loadStarted());
    auto first = loader.LoadAsync();
    auto second = loader.LoadAsync();
    EXPECT_TRUE(loader.loadStarted());
    // Polls just the second request, which therefore has to finish without the first one being
    // asked for.
    while (!second.isDone()) {
    }
    ASSERT_NE(second.asset(), nullptr);
    EXPECT_FALSE(second.asset()->text().empty());
}

// Sets up a known picture folder and a second folder beside it, with files that differ in a single
// respect, so a refusal can be put down to the place, the extension or the contents.
class ImageMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(pictures);
        std::filesystem::create_directories(pictures);
        // Twice as wide as high, so cropping to a square has to change the width.
        Engine::Texture2D picture(100, 50, Engine::TextureFormat::RGBA32, false);
        const std::vector<std::uint8_t> png = picture.EncodeToPNG();
        std::ofstream(pictures / "wide.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The right extension with the wrong contents: it gets past the path checks and fails when
        // it is decoded.
        std::ofstream(pictures / "fake.png") << "not a picture";
        std::ofstream(pictures / "notes.txt") << "text";
        std::filesystem::create_directories(outside);
        // An exact copy of the good picture, so its location is the one thing that can make the
        // loader refuse it.
        std::filesystem::copy_file(pictures / "wide.png", outside / "wide.png",
                                   std::filesystem::copy_options::overwrite_existing);
        // The second folder is left out on purpose.
        settings.pictureFolders = {pictures.string()};
        auto material = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Texture"));
        // The one template has the ratio 1:1, so a request for another ratio finds none.
        settings.materialTemplates.push_back({.index = 0, .material = material, .ratio = {1, 1}});
    }
    void TearDown() override {
        std::filesystem::remove_all(pictures);
        std::filesystem::remove_all(outside);
    }

    // Declared before the two paths because members are initialised in order and both paths are
    // built from it.
    Engine::Tests::TempFolder temp;
    std::filesystem::path pictures = std::filesystem::path(temp.path()) / "pictures";
    std::filesystem::path outside = std::filesystem::path(temp.path()) / "elsewhere";
    City::ContentLoaderSettings settings;
};

TEST_F(ImageMaterialTest, CropsThePictureToTheRatioOnACopyOfTheTemplate) {
    ContentLoader loader(settings);
    const std::string path = (pictures / "wide.png").string();
    const City::MaterialEntry entry = loader.CreateMaterialFromImage(path, {1, 1});
    // The template has index 0; a material made from a picture is marked with -1 instead.
    EXPECT_EQ(entry.index, -1);
    ASSERT_NE(entry.texture, nullptr);
    // The largest square in a picture of 100 by 50 is 50 by 50, so the height stays and the width
    // is halved.
    EXPECT_EQ(entry.texture->width(), 50);
    EXPECT_EQ(entry.texture->height(), 50);
    EXPECT_EQ(entry.texture->wrapMode(), Engine::TextureWrapMode::Clamp);
    // A separate material, so setting the picture on it leaves the template as it was.
    EXPECT_NE(entry.material, settings.materialTemplates[0].material);
    EXPECT_EQ(entry.material->GetTexture(ContentLoader::TextureProperty), entry.texture.get());
    EXPECT_EQ(entry.material->name(), path + "1:1");
    // The picture is fine, but no template has the ratio 4:3.
    EXPECT_THROW((void)loader.CreateMaterialFromImage(path, {4, 3}), Engine::InvalidOperationException);
}

TEST_F(ImageMaterialTest, ASavedPathMustBeOneOfThePlayersPictures) {
    ContentLoader loader(settings);
    struct Case {
        std::string path;
        bool formatError; // the file passes the checks but is no picture
    };
    // The second path starts with the picture folder's name but leads out of it through "..", so
    // comparing the beginnings of the raw text would let it in. The last case is the one that
    // reaches the decoder and so fails with a format error.
    const Case refused[] = {{(outside / "wide.png").string(), false},
                            {(pictures / ".." / "elsewhere" / "wide.png").string(), false},
                            {(pictures / "missing.png").string(), false},
                            {(pictures / "notes.txt").string(), false},
                            {"/dev/zero", false},
                            {pictures.string(), false},
                            {"", false},
                            {(pictures / "fake.png").string(), true}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path);
        if (c.formatError) {
            EXPECT_THROW((void)loader.CreateMaterialFromImage(c.path, {1, 1}), Engine::FormatException);
        } else {
            EXPECT_THROW((void)loader.CreateMaterialFromImage(c.path, {1, 1}), Engine::IOException);
        }
    }
    // A picture the player chose may lie anywhere, and stays usable for saves of this run.
    const std::string chosen = (outside / "wide.png").string();
    // This path was refused at the top of the list by the same loader. The true argument admits
    // it, and the following call without that argument shows that the loader remembers the choice.
    EXPECT_NO_THROW((void)loader.CreateMaterialFromImage(chosen, {1, 1}, true));
    EXPECT_NO_THROW((void)loader.CreateMaterialFromImage(chosen, {1, 1}));
}

TEST(ContentLoader, ExportedDefinitionsReadBackWithAnEmptyPairList) {
    Fakes::ContentFixture content("loader-export");
    // The second style lies in a subfolder, so the export has to create that folder as well.
    content.Write("C/Manifest.xml", Manifest(Header("meadow", "m.xml", "") + Header("b", "sub/b.xml", "")));
    // Has a link, weights, a threshold and two angles, so the test can tell what the export keeps
    // from what it leaves out.
    const std::string withLinks = R"(<CellDefinitionData>
  <tableSet><Table name="t" weight="2" angles="0,90"><Tier threshold="0.3"><Candidate weight="0.5" value="x"/></Tier>
    <Tier><Candidate value="y"/></Tier></Table></tableSet>
  <cellTable name="ground"><Tier><Candidate value="Cells/g"/></Tier></cellTable>
  <pairList><SkyLink prefab="Parts/p"><endA tableName="t"/><endB tableName="t"/></SkyLink></pairList>
</CellDefinitionData>)";
    content.Write("C/m.xml", withLinks);
    content.Write("C/sub/b.xml", Data);
    const auto original = ContentLoader(City::ContentLoaderSettings{.resourcesFolder = "C"}).LoadDefinitions();
    ASSERT_TRUE(original.has_value());
    ContentLoader::ExportDefinitions(original->cells, content.Path("Exported"));

    const auto exported = ContentLoader(City::ContentLoaderSettings{.resourcesFolder = "Exported"}).LoadDefinitions();
    ASSERT_TRUE(exported.has_value());
    ASSERT_EQ(exported->cells.size(), 2u);
    const City::CellDefinition& meadow = *exported->cells[0];
    EXPECT_EQ(meadow.header.identifier, "meadow");
    // The link of the original is gone, and the style still loads because the exported pair list
    // is empty and not absent.
    EXPECT_TRUE(meadow.skyLinks.empty());
    ASSERT_EQ(meadow.tables.size(), 1u);
    EXPECT_EQ(meadow.tables[0]->angles, (std::vector<float>{0.f, 90.f}));
    EXPECT_EQ(meadow.tables[0]->weight, 2.f);
    // Equal ranges show that the table's tiers came through the export and the second reading
    // unchanged. The original must not be edited before this comparison.
    EXPECT_EQ(meadow.tables[0]->BuildRanges(), original->cells[0]->tables[0]->BuildRanges());
    EXPECT_EQ(exported->cells[1]->singleTable->name, "ground");

    // The bad path is on the second style, behind a good one. That the target folder does not
    // exist afterwards shows that the paths are checked before anything is written.
    original->cells[1]->header.dataFile = "../outside.xml";
    EXPECT_THROW(ContentLoader::ExportDefinitions(original->cells, content.Path("Again")), Engine::IOException);
    EXPECT_FALSE(std::filesystem::exists(content.Path("Again")));
}

TEST(ContentLoader, CopiesStreamingAssetsOnceWithoutSkippedFiles) {
    Fakes::ContentFixture content("loader-copy");
    // The root is shared by the whole process, so it is kept here and put back at the end for the
    // tests that follow.
    const std::string previous = Engine::StreamingAssets::root();
    Engine::StreamingAssets::SetRoot(content.Path("Streaming"));
    content.Write("Streaming/Posters/a.png", "a");
    // Copied under the name b.png, with the ".template" part taken out.
    content.Write("Streaming/Posters/b.template.png", "b");
    content.Write("Streaming/Posters/a.png.meta", "meta");
    // Folders inside the chosen one are not entered.
    content.Write("Streaming/Posters/nested/c.png", "c");
    const std::string destination = content.Path("Copy");
    EXPECT_EQ(ContentLoader::CopyStreamingAssets(destination, "Posters"), 3);
    EXPECT_TRUE(std::filesystem::exists(destination + "/Posters/a.png"));
    EXPECT_TRUE(std::filesystem::exists(destination + "/Posters/b.png"));
    EXPECT_FALSE(std::filesystem::exists(destination + "/Posters/a.png.meta"));
    EXPECT_FALSE(std::filesystem::exists(destination + "/Posters/nested"));
    // The files are already in place, so a second run copies nothing.
    EXPECT_EQ(ContentLoader::CopyStreamingAssets(destination, "Posters"), 0);
    // The folder name may not lead out of the streaming assets through "..".
    EXPECT_THROW((void)ContentLoader::CopyStreamingAssets(destination, "../Streaming"), Engine::ArgumentException);
    Engine::StreamingAssets::SetRoot(previous);
}

TEST(ContentLoader, WritesASampleDataFileThatReadsBack) {
    Fakes::ContentFixture content("loader-sample");
    Engine::LogCapture log;
    const std::string path = ContentLoader::WriteSampleData(content.Path("Data"));
    EXPECT_EQ(path, content.Path("Data/SampleData/SampleData.xml"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, path));

    const auto file = Engine::XmlRecord::ReadFile<City::SampleDataFile>(path);
    EXPECT_EQ(file.value, -1);
    // A file that leaves the flag out reads back as true, as the next test shows, so a false here
    // must have been written to the file.
    EXPECT_FALSE(file.flag);
    ASSERT_EQ(file.records.size(), 1u);
    const City::SampleDataRecord& record = file.records[0];
    EXPECT_EQ(record.name, City::SampleDataFile::RecordName);
    ASSERT_EQ(record.ratios.size(), 1u);
    EXPECT_EQ(record.ratios[0].width, 1);
    EXPECT_EQ(record.ratios[0].height, 1);
    // Four channels of at most 1 add up to 4 when each of them is 1, which is opaque white.
    EXPECT_EQ(record.colour.r + record.colour.g + record.colour.b + record.colour.a, 4.f);
    EXPECT_EQ(record.firstValue, 1);
    EXPECT_EQ(record.secondValue, 1);
}

TEST(ContentLoader, SampleRatiosAreReducedWhenReadAndAZeroRatioIsRefused) {
    // Wraps one ratio in an otherwise minimal file, leaving out the file's value and flag so that
    // their defaults can be checked too.
    auto read = [](const std::string& ratio) {
        return Engine::XmlRecord::Read<City::SampleDataFile>(
            "<SampleDataFile><records><SampleDataRecord><name>s</name><ratios>" + ratio +
                "</ratios></SampleDataRecord></records></SampleDataFile>",
            "sample.xml");
    };
    const auto file = read("<AspectRatio><width>32</width><height>18</height></AspectRatio>");
    // 32 and 18 share the divisor 2, which gives 16 to 9.
    EXPECT_EQ(file.records[0].ratios[0].width, 16);
    EXPECT_EQ(file.records[0].ratios[0].height, 9);
    EXPECT_EQ(file.value, -1); // the defaults of what the file leaves out
    EXPECT_TRUE(file.flag);
    // Zero to zero has no common divisor other than zero to reduce by, so reading it fails and no
    // ratio is returned.
    EXPECT_THROW((void)read("<AspectRatio><width>0</width><height>0</height></AspectRatio>"), Engine::FormatException);
}

/*
 * Checks loading by path from a content folder and from objects registered in code, and the
 * listing of a streaming folder. The fixture writes a small folder of text, picture and damaged
 * files and makes it the root of Resources. Loads then return shared pointers, so comparing
 * pointers tells whether a result was shared or loaded anew, and LogCapture shows which failures
 * were reported. The root and the registered objects are state shared by all of Resources, so the
 * folder must be chosen before a load is requested.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/io/Directory.h"
#include "engine/io/File.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StreamingAssets.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine {
namespace {

// A plain struct that does not derive from Object, which shows that registering works for types
// the loader knows nothing about.
struct GameSettings {
    int volume = 3;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Directory::CreateDirectory(root + "/Texts");
        Directory::CreateDirectory(root + "/Images/Sub");
        File::WriteAllText(root + "/Texts/hello.txt", "Hallo, Welt");
        File::WriteAllText(root + "/Texts/table.xml", "<Table/>");
        // Kept in the folder to show that a file with an extension outside the supported ones is
        // neither loaded nor counted.
        File::WriteAllText(root + "/Texts/readme.md", "not a text asset extension");
        Texture2D picture(4, 2);
        picture.SetPixel(0, 0, {1.f, 0.f, 0.f, 1.f});
        File::WriteAllBytes(root + "/Images/icon.png", picture.EncodeToPNG());
        File::WriteAllBytes(root + "/Images/photo.jpg", picture.EncodeToJPG(90));
        File::WriteAllBytes(root + "/Images/Sub/deep.png", picture.EncodeToPNG());
        // Starts with the correct PNG signature but has no chunks after it, so a check of the
        // first bytes is not enough and the decoder has to fail.
        File::WriteAllText(root + "/Images/broken.png", "\x89PNG\r\n\x1a\n but nothing else");
        Resources::SetRoot(root);
    }

    template <class T>
    static std::shared_ptr<T> Wait(const ResourceRequest<T>& request) {
        // 2000 rounds of 5 ms give a load about ten seconds before the check below fails, so a
        // stuck request ends the test instead of blocking the run.
        for (int i = 0; i < 2000 && !request.isDone(); ++i) { // a hang guard, not a speed check
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(request.isDone());
        // A request for a missing asset also ends with full progress; only the null asset tells
        // that it failed.
        EXPECT_EQ(request.progress(), 1.f);
        return request.asset();
    }

    Tests::TempFolder folder;
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    std::string root = folder / "assets/Resources";
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndSharesTheResult) {
    const auto text = Resources::Load<TextAsset>("Texts/hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Hallo, Welt");
    EXPECT_EQ(text->name(), "hello");
    // A doubled slash and a trailing slash lead to the same path, and the second load returns the
    // object of the first and not a new copy.
    EXPECT_EQ(Resources::Load<TextAsset>("Texts//hello/"), text);
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/table")->text(), "<Table/>");

    const auto texture = Resources::Load<Texture2D>("Images/icon");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->name(), "icon");
    // PNG is lossless, so the red pixel can be compared exactly. JPEG is not, so the photo is
    // checked by its format only, which has no alpha channel.
    EXPECT_EQ(texture->GetPixels32()[0], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(Resources::Load<Texture2D>("Images/photo")->format(), TextureFormat::RGB24);

    const auto sprite = Resources::Load<Sprite>("Images/icon");
    ASSERT_NE(sprite, nullptr);
    // The sprite is built on the texture that was already loaded from this path, not on a second
    // one, and covers its full width of 4.
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect().width, 4.f);
}

TEST_F(ResourcesTest, MissingOrDamagedGivesNullAndLogsAnError) {
    // Covers a missing file, a path written with its extension, an unsupported extension, a path
    // that climbs up with '..' and a picture asked for as text.
    for (const char* path :
         {"Texts/missing", "Texts/hello.txt", "Texts/readme", "../assets/Resources/Texts/hello", "Images/broken"}) {
        SCOPED_TRACE(path);
        // A new capture for each path keeps the count at exactly one error per failed load.
        LogCapture capture;
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr);
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_TRUE(capture.Contains(LogType::Error, path));
    }
    LogCapture capture;
    EXPECT_EQ(Resources::Load<Texture2D>("Images/broken"), nullptr);
    EXPECT_TRUE(capture.Contains(LogType::Error, "cannot load the Texture2D"));
    EXPECT_EQ(Resources::Load<Texture2D>("Texts/hello"), nullptr); // a text file is no texture
}

TEST_F(ResourcesTest, LoadAllTakesTheFolderRecursivelyInPathOrder) {
    LogCapture capture; // the broken image logs its error and is skipped
    const auto textures = Resources::LoadAll<Texture2D>("Images");
    std::vector<std::string> names;
    for (const auto& texture : textures) {
        names.push_back(texture->name());
    }
    // The order is that of the whole path compared by character code, not of the names alone:
    // 'Sub/deep' comes before 'icon' because a capital S sorts before a small i.
    EXPECT_EQ(names, (std::vector<std::string>{"deep", "icon", "photo"}));
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Texts").size(), 2u);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("Nothing").empty());
}

TEST_F(ResourcesTest, RegisteredObjectsAreFoundByPathAndType) {
    auto settings = std::make_shared<GameSettings>();
    settings->volume = 8;
    Resources::RegisterAsset("Settings/Game", settings);
    Resources::RegisterAsset("Settings/Other", std::make_shared<GameSettings>());
    EXPECT_EQ(Resources::Load<GameSettings>("Settings/Game"), settings);
    EXPECT_EQ(Resources::LoadAll<GameSettings>("Settings").size(), 2u);
    LogCapture capture;
    // The path exists but holds another type. Lookup needs both to match, so this counts as
    // missing and logs an error.
    EXPECT_EQ(Resources::Load<TextAsset>("Settings/Game"), nullptr);
    EXPECT_EQ(Resources::Load<GameSettings>("Settings/Missing"), nullptr);
    EXPECT_EQ(capture.Count(LogType::Error), 2u);
    // Registered objects are also reachable through the asynchronous route, which returns the very
    // same object.
    EXPECT_EQ(Wait(Resources::LoadAsync<GameSettings>("Settings/Game")), settings);
    EXPECT_THROW(Resources::RegisterAsset("..", settings), ArgumentException);
}

TEST_F(ResourcesTest, RegisteredObjectsAreFoundByAnySpellingOfTheirPath) {
    auto settings = std::make_shared<GameSettings>();
    Resources::RegisterAsset("Spelt/Game/Main", settings);
    struct Case {
        const char* path;
        bool found;
    };
    // Empty segments, single dots and slashes at either end are ignored. Letter case counts, a
    // shorter or longer path does not match, and the empty path finds nothing.
    for (const Case c : {Case{"Spelt/Game/Main", true},
                         {"Spelt//Game/Main", true},
                         {"./Spelt/Game/Main/", true},
                         {"Spelt/./Game/Main", true},
                         {"/Spelt/Game/Main", true},
                         {"Spelt/Game", false},
                         {"Spelt/Game/Main/..", false},
                         {"../Spelt/Game/Main", false},
                         {"Spelt/Game/Mai", false},
                         {"Spelt/Game/Main/X", false},
                         {"", false},
                         {"spelt/game/main", false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Resources::TryLoad<GameSettings>(c.path), c.found ? settings : nullptr);
    }
    // Registering cleans up the path in the same way as loading, so this spelling replaces the
    // first entry and does not add a second one.
    Resources::RegisterAsset("Spelt//Game/Main/", std::make_shared<GameSettings>());
    EXPECT_NE(Resources::TryLoad<GameSettings>("Spelt/Game/Main"), settings) << "the same path replaces it";
}

TEST_F(ResourcesTest, RegisteredPrefabsLoadByPath) {
    // The builder function does nothing, since the test looks only at the stored prefab and never
    // creates an object from it.
    Resources::RegisterPrefab("Prefabs/Tower", Prefab("Tower", [](GameObject&) {}));
    const auto prefab = Resources::Load<Prefab>("Prefabs/Tower");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->name(), "Tower");
    EXPECT_TRUE(prefab->IsValid());
    LogCapture capture;
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Missing"), nullptr);
    // The message names both the requested type and the path.
    EXPECT_TRUE(capture.Contains(LogType::Error, "no Prefab at 'Prefabs/Missing'"));
}

TEST_F(ResourcesTest, LoadAsyncIsPolledUntilDone) {
    // Three requests are open at once before the first is waited for, so they must not disturb
    // each other.
    const auto first = Resources::LoadAsync<Texture2D>("Images/icon");
    const auto second = Resources::LoadAsync<Texture2D>("Images/photo");
    const auto missing = Resources::LoadAsync<TextAsset>("Texts/missing");
    ASSERT_NE(Wait(first), nullptr);
    // Waiting again on a finished request returns at once with its asset, so a request can be read
    // more than once.
    EXPECT_EQ(Wait(first)->name(), "icon");
    EXPECT_EQ(Wait(second)->name(), "photo");
    EXPECT_EQ(Wait(missing), nullptr);
}

// Two content folders in one run (two test fixtures, a reload): a load that was requested, or is still
// running, when the folder changed reads the folder of its request and never leaves its result where
// loads from the other folder would find it.
TEST_F(ResourcesTest, AssetsOfOneFolderAreNeverServedForAnother) {
    const std::string other = folder / "other/Resources";
    Directory::CreateDirectory(other + "/Texts");
    File::WriteAllText(other + "/Texts/hello.txt", "Hello, world");

    // How far the load has got when the folder changes depends on thread timing, so repeating the
    // switch gives different interleavings a chance to occur.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Resources::SetRoot(root);
        const auto pending = Resources::LoadAsync<TextAsset>("Texts/hello");
        Resources::SetRoot(other);
        const auto first = Wait(pending);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text(), "Hallo, Welt");
        // Uses the same path right after the old request has finished. If that request had left
        // its text to be found under this path, the German text would come back here.
        const auto second = Resources::Load<TextAsset>("Texts/hello");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->text(), "Hello, world");
    }
    Resources::SetRoot(root);
    const auto held = Resources::Load<TextAsset>("Texts/hello");
    Resources::SetRoot(other);
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/hello")->text(), "Hello, world");
    // Changing the folder does not touch assets that are still held: the shared pointer keeps the
    // old text alive.
    EXPECT_EQ(held->text(), "Hallo, Welt");
}

TEST(StreamingAssets, ListsRelativePathsRecursivelySorted) {
    Tests::TempFolder folder;
    const std::string root = folder / "StreamingAssets";
    Directory::CreateDirectory(root + "/music/extra");
    File::WriteAllText(root + "/b.txt", "");
    File::WriteAllText(root + "/music/theme.ogg", "");
    File::WriteAllText(root + "/music/extra/a.ogg", "");
    StreamingAssets::SetRoot(root);
    // Subfolders are included, paths are relative to the root with forward slashes, and sorting is
    // by the full path, so 'music/extra/a.ogg' precedes 'music/theme.ogg'.
    EXPECT_EQ(StreamingAssets::List(), (std::vector<std::string>{"b.txt", "music/extra/a.ogg", "music/theme.ogg"}));
    // A root that does not exist is accepted and lists nothing, so a program without streaming
    // files needs no special case.
    StreamingAssets::SetRoot(folder / "missing");
    EXPECT_TRUE(StreamingAssets::List().empty());
}

} // namespace
} // namespace Engine

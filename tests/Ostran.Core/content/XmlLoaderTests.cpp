/*
 * Checks how XML is read into and written from plain records, and how plugin settings keep their
 * object list. A record describes its own mapping in a static Describe, which XmlLoader uses to
 * find the root name, the fields and the hook to run after reading. Loading through Resources
 * reports unusable content as a logged error and false, while loading a file by path throws on
 * malformed XML and skips the hook. The fixture points the engine's resource root at a temporary
 * folder, so it must be in place before a load and restored afterwards.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Ostran.Core/content/PluginSettings.h"
#include "Ostran.Core/content/XmlLoader.h"
#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Lifecycle.h"

namespace Ostran::Core {
namespace {

struct Tower {
    std::string id;
    float height = 1.0f;
    std::vector<std::string> tags;
    // Not part of the schema, so it changes only when the hook runs and thus counts the hook
    // calls.
    int afterReadCalls = 0;

    static void Describe(Engine::XmlSchema<Tower>& s) {
        s.Root("Tower");
        s.Attribute("id", &Tower::id);
        s.Element("height", &Tower::height);
        s.List("tags", "tag", &Tower::tags);
        s.AfterRead([](Tower& t) { ++t.afterReadCalls; });
    }
};

// A record holding records of its own: its hook finishes them, so it must see them exactly as read.
struct District {
    std::vector<Tower> towers;
    int hookRuns = 0;
    std::vector<int> towerHooksSeen;

    static void Describe(Engine::XmlSchema<District>& s) {
        s.Root("District");
        s.List("towers", "Tower", &District::towers);
        s.AfterRead([](District& d) {
            ++d.hookRuns;
            // Runs after the towers have been read and notes each one's counter at that moment. A
            // 0 means that the nested record's own hook had not run before this one.
            for (const Tower& t : d.towers) {
                d.towerHooksSeen.push_back(t.afterReadCalls);
            }
        });
    }
};

class XmlLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path() /
               (std::string("kavi7-xml-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Resources" / "Content");
        previousRoot = Engine::Resources::root();
        Engine::Resources::SetRoot((root / "Resources").string());
    }
    void TearDown() override {
        // The previous root goes back first, so the engine is not left pointing at a deleted
        // folder.
        Engine::Resources::SetRoot(previousRoot);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& relative, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load follows. It creates no folders, which is why SetUp makes Content beforehand.
        std::ofstream(root / "Resources" / relative) << text;
    }

    std::filesystem::path root;
    std::string previousRoot;
};

TEST_F(XmlLoaderTest, ResourceOutcomes) {
    Write("Content/good.xml", R"(<Tower id="t1"><height>0.1</height><tags><tag>a</tag><tag>b</tag></tags></Tower>)");
    Write("Content/empty.xml", "");
    Write("Content/wrong.xml", R"(<Bridge id="b"/>)");
    Write("Content/bad-number.xml", R"(<Tower id="t2"><height>tall</height></Tower>)");
    struct Case {
        const char* path;
        bool loaded;
        size_t errors;
    };
    // Missing and empty resources fail quietly, whereas a wrong root element or an unreadable
    // number fails with one logged error. The paths leave out the .xml extension that the files on
    // disk have.
    const Case cases[] = {
        {"Content/missing", false, 0},    {"Content/empty", false, 0}, {"Content/wrong", false, 1},
        {"Content/bad-number", false, 1}, {"Content/good", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Engine::LogCapture log;
        Tower tower;
        // Planted to show that a failed load resets the record. In the bad-number case the id t2
        // from the file must not remain either.
        tower.id = "stale";
        EXPECT_EQ(XmlLoader::TryLoadResource(c.path, tower), c.loaded);
        EXPECT_EQ(log.Count(Engine::LogType::Error), c.errors);
        if (c.errors > 0) {
            EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Tower"));
        }
        if (c.loaded) {
            EXPECT_EQ(tower.id, "t1");
            EXPECT_FLOAT_EQ(tower.height, 0.1f);
            EXPECT_EQ(tower.tags, (std::vector<std::string>{"a", "b"}));
            EXPECT_EQ(tower.afterReadCalls, 1);
        } else {
            EXPECT_EQ(tower.id, "") << "no partial or stale record after a failed load";
            EXPECT_FLOAT_EQ(tower.height, 1.0f);
        }
    }
}

TEST_F(XmlLoaderTest, AfterReadHookRunsOnceOnTheTopLevelRecordOnly) {
    Write("Content/district.xml", R"(<District><towers><Tower id="a"/><Tower id="b"/></towers></District>)");
    District district;
    ASSERT_TRUE(XmlLoader::TryLoadResource("Content/district", district));
    EXPECT_EQ(district.hookRuns, 1);
    EXPECT_EQ(district.towerHooksSeen, (std::vector<int>{0, 0}));
    ASSERT_EQ(district.towers.size(), 2u);
    EXPECT_EQ(district.towers[1].afterReadCalls, 0);
}

TEST_F(XmlLoaderTest, FileRoundTripWithoutTheAfterReadHook) {
    Tower tower;
    tower.id = "";
    // Must come back exactly. Printing with six fixed decimals would turn it into 0.
    tower.height = 1e-7f;
    tower.tags = {"", "zürich"};
    XmlLoader::SaveToFile(root.string(), "tower.xml", tower);
    Tower loaded;
    ASSERT_TRUE(XmlLoader::TryLoadFile((root / "tower.xml").string(), loaded));
    EXPECT_EQ(loaded.height, 1e-7f);
    EXPECT_EQ(loaded.tags, tower.tags);
    EXPECT_EQ(loaded.afterReadCalls, 0);
    // A missing file gives false, but the cut-off XML below throws. Afterwards the height is the
    // default 1 again, not the 1e-7 read earlier.
    EXPECT_FALSE(XmlLoader::TryLoadFile((root / "none.xml").string(), loaded));
    std::ofstream(root / "broken.xml") << "<Tower><height>";
    EXPECT_THROW(XmlLoader::TryLoadFile((root / "broken.xml").string(), loaded), Engine::FormatException);
    EXPECT_FLOAT_EQ(loaded.height, 1.0f);
}

TEST(PluginSettings, EnabledObjectsKeepEntryOrder) {
    Engine::Lifecycle::ResetAll();
    PluginSettings settings;
    EXPECT_EQ(settings.keyBindings[0].keyCode, 112);
    EXPECT_FLOAT_EQ(settings.primaryTuning[2], 20.0f);
    auto* a = Engine::GameObject::Create("a");
    auto* b = Engine::GameObject::Create("b");
    auto* c = Engine::GameObject::Create("c");
    settings.AddObject(a);
    settings.AddObject(b);
    settings.entries[0].enabled = false;
    settings.legacyObjects.emplace_back(c);
    // Moves c to the end of entries and empties the old list. With a disabled, b and c remain in
    // that order. The second call finds nothing to move, so the count stays at 3.
    settings.MigrateLegacyList();
    EXPECT_TRUE(settings.legacyObjects.empty());
    const auto enabled = settings.GetEnabledObjects();
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_EQ(enabled[0].get(), b);
    EXPECT_EQ(enabled[1].get(), c);
    settings.MigrateLegacyList();
    EXPECT_EQ(settings.entries.size(), 3u);
    Engine::Lifecycle::ResetAll();
}

} // namespace
} // namespace Ostran::Core

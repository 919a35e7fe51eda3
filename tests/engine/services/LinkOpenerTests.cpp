/*
 * Checks which addresses and folders LinkOpener passes on to the desktop, without opening
 * anything. SetUp installs a launcher that stores each argument list in `launched` and reports
 * success, so a test can compare the exact command or see that none was made. Refusals must also
 * log exactly one warning. The launcher and the data path are process-wide, and TearDown resets
 * both.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/loop/Application.h"
#include "engine/services/LinkOpener.h"
#include "tests/engine/support/TempFolder.h"

namespace Engine::Tests {

class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must exist: the folder test resolves it with fs::canonical, which throws for
        // a missing path.
        std::filesystem::create_directories(game);
        Application::SetPersistentDataPath(game);
        // The launcher captures the fixture, so TearDown resets LinkOpener while the fixture is
        // still alive.
        LinkOpener::SetLauncher([this](const std::vector<std::string>& arguments) {
            launched.push_back(arguments);
            return true;
        });
    }
    void TearDown() override {
        LinkOpener::Reset();
        Application::Reset();
    }

    TempFolder data;
    // Built from `data`, so it has to be declared after it; members are initialised in declaration
    // order.
    std::string game = data / "kavi7";
    std::vector<std::vector<std::string>> launched;
};

TEST_F(LinkOpenerTest, RefusesEverythingButWebAddressesWithAWarning) {
    // Besides foreign schemes in mixed case, the list has near misses: "httpx" only begins with
    // http, "http:host" lacks the slashes, two addresses have no host, and a leading dash would
    // read as an option. The last three hold a space, a newline or a tab.
    for (const char* address : {"file:///etc/passwd",
                                "FILE:///home",
                                "javascript:alert(1)",
                                "JavaScript:alert(document.cookie)",
                                "relative/path.html",
                                "/usr/share/doc",
                                "../index.html",
                                "",
                                "http://",
                                "https:///no-host",
                                "ftp://host/x",
                                "mailto:someone@example.com",
                                "data:text/html,<b>x</b>",
                                "-h",
                                "--help",
                                "httpx://host",
                                "http:host",
                                "https://exa mple.com",
                                "https://example.com/\n--new-window",
                                "https://example.com/\t"}) {
        SCOPED_TRACE(address);
        // Made anew for each address, so the count below covers that address alone.
        LogCapture log;
        EXPECT_FALSE(LinkOpener::OpenUrl(address));
        EXPECT_EQ(log.Count(LogType::Warning), 1u);
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(LinkOpenerTest, OpensWebAddressesAsOneArgumentWithShellCharactersInert) {
    const std::vector<std::string> addresses = {
        "https://example.com/a?b=c#d",
        "HTTP://Example.com",
        "https://example.com/$(touch${IFS}/tmp/pwned);`id`|rm&&echo>'x'\"y\"*?",
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        launched.clear();
        LogCapture log;
        EXPECT_TRUE(LinkOpener::OpenUrl(address));
        ASSERT_EQ(launched.size(), 1u);
        // Comparing the whole vector shows that the address stays one argument, with no quoting,
        // splitting or change of case.
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", address}));
        EXPECT_EQ(log.Count(LogType::Warning), 0u);
    }
}

TEST_F(LinkOpenerTest, OpensOnlyTheGamesOwnFolders) {
    namespace fs = std::filesystem;
    TempFolder elsewhere;
    fs::create_directories(game + "/saves/with space#and?%");
    fs::create_directories(game + "-sibling");
    // The link's own path lies inside the game folder while its target does not, so a check on the
    // unresolved text would let it through.
    fs::create_directory_symlink(elsewhere.path(), game + "/escape");
    TempFolder documents;
    LinkOpener::AllowFolder(documents.path());

    struct Case {
        std::string path;
        std::string opened; // empty when refused
    };
    // The temporary folder may itself be reached through a link, so expected addresses start from
    // the resolved path.
    const std::string root = fs::canonical(game).string();
    // In the address a space becomes %20, # becomes %23, ? becomes %3F and % becomes %25, while
    // slashes stay. Left as they are, # and ? would start a fragment and a query and cut the path
    // short. "saves" exists in the game folder but is relative, so it is refused.
    const std::vector<Case> cases = {
        {game, "file://" + root},
        {game + "/saves/with space#and?%", "file://" + root + "/saves/with%20space%23and%3F%25"},
        {documents.path(), "file://" + fs::canonical(documents.path()).string()},
        {elsewhere.path(), ""},
        {game + "/escape", ""},      // a link out of the folder
        {game + "/saves/../..", ""}, // climbs out
        {game + "/missing", ""},
        {"saves", ""},
        {"/", ""},
        {game + "-sibling", ""}, // shares the name's start, is not inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        launched.clear();
        LogCapture log;
        EXPECT_EQ(LinkOpener::OpenFolder(c.path), !c.opened.empty());
        if (c.opened.empty()) {
            EXPECT_TRUE(launched.empty());
            EXPECT_EQ(log.Count(LogType::Warning), 1u);
        } else {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.opened}));
        }
    }
}

} // namespace Engine::Tests

/*
 * Checks the order in which a host draws its panels and how often it repaints the box style they
 * share. Test panels write their names into one list, so that list shows the order of drawing. The
 * style is reached through static calls and outlives a single host, so each test releases it at
 * the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/OverlayPanelHost.h"
#include "engine/core/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/runtime/RuntimeFixture.h"

namespace Sonquil::Tests {

namespace {

// Notes its label in the caller's list on every draw; it holds that list by reference and must not
// outlive it.
class NotePanel final : public IOverlayPanel {
public:
    NotePanel(std::string name, std::vector<std::string>& drawn) : label(std::move(name)), log(drawn) {}
    [[nodiscard]] std::string OverlayName() const override { return label; }
    void DrawGui() override { log.push_back(label); }

private:
    std::string label;
    std::vector<std::string>& log;
};

} // namespace

class OverlayPanelHostTest : public Engine::Tests::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        host = Engine::GameObject::Create("Panels")->AddComponent<OverlayPanelHost>();
    }
    void TearDown() override {
        // Without the release, the texture and its version count could reach the next test, which
        // expects to start from version 0.
        OverlayPanelHost::ReleaseSharedStyle();
        RuntimeTest::TearDown();
    }
    OverlayPanelHost* host = nullptr;
    std::vector<std::string> drawn;
};

TEST_F(OverlayPanelHostTest, DrawsPanelsInListOrderAndRefusesDuplicates) {
    NotePanel hub("Hub", drawn);
    NotePanel voices("Voices", drawn);
    NotePanel meters("Meters", drawn);
    host->Add(hub);
    host->Add(voices, 0);
    // 99 is past the end, so the panel goes last; the list is now Voices, Hub, Meters.
    host->Add(meters, 99);
    Engine::LogCapture log;
    // The refused panel also keeps its place: Hub is still drawn second, not first.
    host->Add(hub, 0);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "Hub"));
    host->DrawGui();
    EXPECT_EQ(drawn, (std::vector<std::string>{"Voices", "Hub", "Meters"}));
    EXPECT_TRUE(host->Remove(voices));
    EXPECT_FALSE(host->Remove(voices));
    EXPECT_EQ(host->panels().size(), 2u);
}

TEST_F(OverlayPanelHostTest, PaintsTheSharedBoxOnlyWhenTheColourChanges) {
    const OverlayBoxStyle& first = OverlayPanelHost::SolidBoxStyle(Engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_NE(first.background, nullptr);
    EXPECT_EQ(first.background->version(), 0u) << "transparent black is the colour it starts from";
    const Engine::Color red{1.0f, 0.0f, 0.0f, 0.5f};
    static_cast<void>(OverlayPanelHost::SolidBoxStyle(red));
    // Blue is off by a millionth, which still counts as the same red.
    const OverlayBoxStyle& again = OverlayPanelHost::SolidBoxStyle(Engine::Color{1.0f, 0.0f, 0.000001f, 0.5f});
    EXPECT_EQ(again.background->version(), 1u) << "an equal colour paints nothing";
    const Engine::Color painted = again.background->GetPixel(0, 0);
    EXPECT_FLOAT_EQ(painted.r, 1.0f);
    EXPECT_NEAR(painted.a, 0.5f, 1.0f / 255.0f) << "eight bits a channel";
    static_cast<void>(OverlayPanelHost::SolidBoxStyle(Engine::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    // `again` was fetched before this last colour and still shows its version, so the calls share
    // one style object.
    EXPECT_EQ(again.background->version(), 2u);
}

} // namespace Sonquil::Tests

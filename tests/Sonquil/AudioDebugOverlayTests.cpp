/*
 * Checks the text that the debug overlay gives for the voice pool, both from the static Describe
 * and through the overlay component found on the hub's object. The tests compare whole lines, so
 * the spacing and the two decimals of the gain are part of what they fix.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/AudioDebugOverlay.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/Sonquil/fakes/HubFixture.h"

namespace Sonquil::Tests {

using AudioDebugOverlayTest = HubTest;

TEST_F(AudioDebugOverlayTest, ListsEachPlayingVoiceWithItsGainAndSound) {
    auto quiet = MakeSound(Constant(100 * Block, 0.5f), "quiet");
    quiet->volume->SetCurrent(0.25f);
    auto full = MakeSound(Constant(100 * Block, 0.5f), "full");
    EXPECT_EQ(AudioDebugOverlay::Describe(hub->pool()), std::vector<std::string>{"Voices: 0"});
    ASSERT_NE(AudioHub::Play(quiet.get()), nullptr);
    ASSERT_NE(AudioHub::Play(full.get()), nullptr);
    Frame();
    // The gain shown is not the sample level: both clips hold 0.5, yet the lines read 0.25 and
    // 1.00.
    EXPECT_EQ(AudioDebugOverlay::Describe(hub->pool()),
              (std::vector<std::string>{"Voices: 2", "0.25  quiet", "1.00  full"}));
}

TEST_F(AudioDebugOverlayTest, ShowsOnRequestAndFollowsThePool) {
    auto sound = MakeSound(Constant(3 * Block, 0.5f), "blip");
    AudioHub::SetOverlayShown(true);
    auto* overlay = hub->gameObject().GetComponent<AudioDebugOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->text(), nullptr);
    EXPECT_EQ(overlay->text()->text(), "Voices: 0\n");
    ASSERT_NE(AudioHub::Play(sound.get()), nullptr);
    Frame();
    EXPECT_EQ(overlay->text()->text(), "Voices: 1\n1.00  blip\n");
    AudioHub::SetOverlayShown(false);
    // Hiding deactivates the text's object but leaves the component and its last text readable.
    EXPECT_FALSE(overlay->text()->gameObject().activeInHierarchy());
    Frame(5);
    EXPECT_EQ(overlay->text()->text(), "Voices: 1\n1.00  blip\n") << "not refreshed while hidden";
}

} // namespace Sonquil::Tests

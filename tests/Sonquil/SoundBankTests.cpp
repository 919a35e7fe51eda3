/*
 * Builds banks of named entries in memory and checks what Rebuild derives from them: the lookup by
 * name and the set of distinct clips. Lookups are made after Rebuild has run. The last test brings
 * up a hub and follows the claims that Load and Unload place on a clip in the hub's registry.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Sonquil/AudioHub.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundBank.h"
#include "engine/core/Debug.h"
#include "engine/scene/Destroy.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/audio/AudioFixture.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

class SoundBankTest : public Engine::Tests::AudioTest {
protected:
    std::unique_ptr<Sound> Named(const char* name, std::shared_ptr<Engine::AudioClip> clip) {
        auto sound = std::make_unique<Sound>(name);
        sound->clip = std::move(clip);
        return sound;
    }
};

TEST_F(SoundBankTest, FindsSoundsByNameAndCountsSharedClipsOnce) {
    auto clip = Constant(100, 0.5f);
    auto click = Named("click", clip);
    auto other = Named("other", Constant(100, 0.1f));
    SoundBank bank;
    bank.entries = {{"click", click.get()}, {"tap", click.get()}, {"other", other.get()}, {"empty", nullptr}};
    bank.Rebuild();
    EXPECT_EQ(bank.Find("click"), click.get());
    EXPECT_EQ(bank.Find("tap"), click.get());
    EXPECT_EQ(bank.Find("nothing"), nullptr);
    EXPECT_EQ(bank.Find("empty"), nullptr);
    // Four entries yield two clips: "click" and "tap" share one sound, "other" brings the second
    // and the null entry adds none.
    EXPECT_EQ(bank.clips().size(), 2u);
    // Entries are counted, not sounds, so one sound filed under two names gives 2.
    EXPECT_EQ(bank.CountContaining(*click), 2);
    EXPECT_TRUE(bank.Contains(*other));
    // With two entries for the same sound, the first in authored order is returned.
    EXPECT_EQ(bank.FindEntry(*click)->name, "click");
}

// One slip in the authored names must not lose the rest of the bank.
TEST_F(SoundBankTest, KeepsTheFirstOfADuplicateNameAndGoesOn) {
    auto first = Named("first", Constant(100, 0.5f));
    auto second = Named("second", Constant(100, 0.5f));
    auto later = Named("later", Constant(100, 0.5f));
    SoundBank bank;
    bank.entries = {{"hit", first.get()}, {"hit", second.get()}, {"after", later.get()}};
    LogCapture capture;
    bank.Rebuild();
    EXPECT_EQ(capture.Count(LogType::Warning), 1u);
    EXPECT_EQ(bank.Find("hit"), first.get());
    EXPECT_EQ(bank.Find("after"), later.get());
    // Three sounds have three clips, but the refused second "hit" contributes none, which leaves
    // those of "first" and "later".
    EXPECT_EQ(bank.clips().size(), 2u);
}

TEST_F(SoundBankTest, ClipsKeepTheirClaimUntilEveryLoadWasUnloaded) {
    auto sound = Named("cue", Constant(100, 0.5f));
    SoundBank bank;
    bank.entries = {{"cue", sound.get()}};
    bank.Rebuild();
    bank.Load(); // no hub: nothing, and nothing said
    AudioHubSettings settings;
    AudioHub* hub = AudioHub::Initialize(settings);
    bank.Load();
    bank.Load();
    // Claims add up per Load. The call made before the hub existed left none behind, so this is 2
    // and not 3, and two Unloads bring it to 0.
    EXPECT_EQ(hub->registry().ClaimsOn(*sound->clip), 2);
    bank.Unload();
    EXPECT_EQ(hub->registry().ClaimsOn(*sound->clip), 1);
    bank.Unload();
    EXPECT_EQ(hub->registry().ClaimsOn(*sound->clip), 0);
}

} // namespace Sonquil::Tests

/*
 * Exercises the static helpers that reduce an asset to sounds: one picks the sound to play, one
 * flattens an asset to its leaves, one answers containment. The assets are built directly and no
 * hub is made, so the answers rest on the asset graph alone.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Sonquil/Sound.h"
#include "Sonquil/SoundAssetBase.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/SwitchContainer.h"
#include "engine/core/Debug.h"

namespace Sonquil::Tests {

using Engine::LogCapture;
using Engine::LogType;

TEST(SoundAssetBase, TurnsOnlySoundSourcesIntoTheSoundToPlay) {
    Sound leaf("leaf");
    SoundListContainer list;
    list.items = {&leaf};
    SwitchContainer choice;
    Engine::Object plain("plain");
    struct Case {
        const char* what;
        Engine::Object* asset;
        Sound* want;
        std::size_t warnings;
    };
    for (const Case c : {Case{"leaf", &leaf, &leaf, 0},
                         {"list", &list, &leaf, 0},
                         {"switch", &choice, nullptr, 1},
                         {"plain object", &plain, nullptr, 1},
                         {"none", nullptr, nullptr, 1}}) {
        SCOPED_TRACE(c.what);
        // A new capture for each row keeps one case's warning out of the next case's count.
        LogCapture capture;
        EXPECT_EQ(SoundAssetBase::ToPlayable(c.asset), c.want);
        EXPECT_EQ(capture.Count(LogType::Warning), c.warnings);
    }
}

TEST(SoundAssetBase, FlattensToEachLiveLeafOnceAndSkipsTheDestroyed) {
    Sound a("a");
    auto gone = std::make_unique<Sound>("gone");
    SoundListContainer list;
    list.items = {&a, gone.get(), &a};
    // The list must take the pointer before the reset, as gone.get() is null afterwards. Of the
    // three entries one `a` is left: the repeat is folded and the destroyed sound is dropped.
    gone.reset();
    EXPECT_EQ(SoundAssetBase::Flatten(&list), (std::vector<Sound*>{&a}));
    EXPECT_EQ(SoundAssetBase::Flatten(&a), (std::vector<Sound*>{&a}));
    EXPECT_TRUE(SoundAssetBase::Flatten(nullptr).empty());
    EXPECT_FALSE(SoundAssetBase::IsOrContains(nullptr, &a));
    EXPECT_TRUE(SoundAssetBase::IsOrContains(&a, &a));
    EXPECT_FALSE(a.Contains(&a)) << "a leaf refers to nothing";
}

} // namespace Sonquil::Tests

/*
 * Fixes the default hub settings, the error that Validate reports when there are fewer voices than
 * sources, and the filter block size. Errors are counted through a log capture opened just before
 * Validate runs.
 */
#include <gtest/gtest.h>

#include "Sonquil/AudioHubSettings.h"
#include "engine/core/Debug.h"

namespace Sonquil::Tests {

using Engine::AudioSpeakerMode;

TEST(AudioHubSettings, StartsWithThePoolAndHistoryTheGameNeeds) {
    const AudioHubSettings settings;
    EXPECT_EQ(settings.sourceCount, 32);
    EXPECT_EQ(settings.voiceCount, 128);
    EXPECT_EQ(settings.historyCapacity, 150);
    EXPECT_EQ(settings.speakerMode, AudioSpeakerMode::Stereo);
    EXPECT_EQ(settings.focusMode, FocusMode::None);
    EXPECT_EQ(settings.groundNormal, Engine::Vector3(0, 1, 0));
    EXPECT_FALSE(settings.listenerFollowsCamera);
    Engine::LogCapture capture;
    settings.Validate();
    EXPECT_EQ(capture.Count(Engine::LogType::Error), 0u);
}

TEST(AudioHubSettings, ReportsFewerVoicesThanSources) {
    AudioHubSettings settings;
    settings.sourceCount = 64;
    settings.voiceCount = 32;
    Engine::LogCapture capture;
    settings.Validate();
    // An assert, because the next line reads the first entry.
    ASSERT_EQ(capture.Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(capture.Entries()[0].contextName, settings.name());
    EXPECT_EQ(settings.sourceCount, 64); // nothing corrected
}

TEST(AudioHubSettings, SizesTheFilterBlockByChannelsAndBuffer) {
    // The size is channels times buffer length: 6 × 1024 = 6144 for 5.1, 2 × 512 = 1024 for
    // Prologic, 1 × 256 = 256 for mono.
    EXPECT_EQ(FilterBlockSize(AudioSpeakerMode::Mode5point1, 1024), 6144);
    EXPECT_EQ(FilterBlockSize(AudioSpeakerMode::Prologic, 512), 1024);
    EXPECT_EQ(FilterBlockSize(AudioSpeakerMode::Mono, 256), 256);
}

} // namespace Sonquil::Tests

/*
 * Checks that GameSettings keeps its values in PlayerPrefs in the right stored form, and that they
 * survive odd, missing and reloaded data. Constructing a GameSettings fills in missing keys with
 * defaults, so a test that needs a particular stored value writes it before the constructor runs.
 * The tests compare both sides, the typed setting and the raw preference, because a setting could
 * read correctly while the stored form is wrong. Separate checks at the end cover the pixel sizes
 * of the screenshot presets.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7/app/GameSettings.h"
#include "engine/core/Exceptions.h"
#include "engine/io/PlayerPrefs.h"
#include "tests/Ostrane.Kavi7/fakes/AppTestSupport.h"

namespace Ostrane::Kavi7::App {
namespace {

using Engine::PlayerPrefs;
using Keys = GameSettings::Keys;

class GameSettingsTest : public Testing::TempFolderTest {};

TEST_F(GameSettingsTest, FirstRunWritesEveryDefault) {
    GameSettings settings;
    // The stored form of each default, in the type it is stored as: a float written as an int (or the
    // other way round) would read as the default and hide the mistake until the player changed it.
    enum class Kind { Int, Float, Text };
    struct Case {
        std::string_view key;
        Kind kind;
        std::string expected;
    };
    // Numbers are compared as text so that one table can hold the three kinds. Both sides go
    // through std::to_string, which prints a float with six decimals: 0.75f becomes "0.750000" on
    // each.
    const std::vector<Case> cases{
        {Keys::Locale, Kind::Text, "en"},
        {Keys::BusOneVolume, Kind::Float, std::to_string(0.75f)},
        {Keys::GeneralVolume, Kind::Float, std::to_string(0.75f)},
        {Keys::MaterialLevel, Kind::Float, std::to_string(0.15f)},
        {Keys::UiScalePreset, Kind::Int, "0"},
        {Keys::CameraEdgeScroll, Kind::Int, "0"},
        {Keys::CameraPivotMarker, Kind::Int, "0"},
        {Keys::CameraSpeed, Kind::Float, std::to_string(1.f)},
        {Keys::CameraPointerSpeed, Kind::Float, std::to_string(1.f)},
        {Keys::FrameRate, Kind::Int, "60"},
        {Keys::RenderScale, Kind::Float, std::to_string(1.f)},
        {Keys::ScreenshotPreset, Kind::Text, "FullHd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        ASSERT_TRUE(PlayerPrefs::HasKey(c.key));
        switch (c.kind) {
        case Kind::Int:
            // The fallback is a value no default has, so a key that cannot be read as this type
            // fails the comparison and does not pass by chance.
            EXPECT_EQ(std::to_string(PlayerPrefs::GetInt(c.key, -99)), c.expected);
            break;
        case Kind::Float:
            EXPECT_EQ(std::to_string(PlayerPrefs::GetFloat(c.key, -99.f)), c.expected);
            break;
        case Kind::Text:
            EXPECT_EQ(PlayerPrefs::GetString(c.key, "?"), c.expected);
            break;
        }
    }
}

TEST_F(GameSettingsTest, WritingAnEqualValueStillWritesAndNotifies) {
    GameSettings settings;
    std::vector<float> seen;
    settings.CameraSpeed().Changed().Add([&](float value) { seen.push_back(value); });
    // The value written next equals the default. With the key removed first, a setter that skipped
    // equal values would leave it missing and the listener's list empty.
    PlayerPrefs::DeleteKey(Keys::CameraSpeed);
    settings.CameraSpeed().SetValue(1.f);
    EXPECT_TRUE(PlayerPrefs::HasKey(Keys::CameraSpeed));
    EXPECT_EQ(seen, std::vector<float>{1.f});
}

TEST_F(GameSettingsTest, BoolReadsAnyNonZeroAsTrue) {
    // Stored before the settings exist, which also shows that the constructor leaves a key that is
    // already there alone.
    PlayerPrefs::SetInt(Keys::CameraEdgeScroll, 2);
    GameSettings settings;
    EXPECT_TRUE(settings.CameraEdgeScroll().Value());
    settings.CameraEdgeScroll().SetValue(false);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::CameraEdgeScroll, -1), 0);
}

TEST_F(GameSettingsTest, ScreenshotPresetReadsNamesIgnoringCase) {
    struct Case {
        std::string stored;
        ScreenshotResolution expected;
    };
    for (const Case& c :
         {Case{"ultrawide", ScreenshotResolution::UltraWide},
          Case{"SUPERULTRAWIDE", ScreenshotResolution::SuperUltraWide}, Case{"UltraHd", ScreenshotResolution::UltraHd},
          Case{"Nonsense", ScreenshotResolution::FullHd}, Case{"", ScreenshotResolution::FullHd}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetString(Keys::ScreenshotPreset, c.stored);
        // A new object for each case, so nothing read for the previous name can be reused.
        GameSettings settings;
        EXPECT_EQ(settings.ScreenshotPreset().Value(), c.expected);
        // An unknown name stays as it was: a later version may know it.
        EXPECT_EQ(PlayerPrefs::GetString(Keys::ScreenshotPreset), c.stored);
    }
}

TEST_F(GameSettingsTest, DeletedPreferencesReadAsDefaultsAndAreWrittenBack) {
    GameSettings settings;
    settings.FrameRate().SetValue(144);
    settings.Locale().SetValue("de");
    // Removes the stored values behind the back of a living GameSettings. The reads below must
    // give 60 and "en", not the 144 and "de" set before, so a setting may not keep its own copy.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(settings.FrameRate().Value(), 60);
    EXPECT_EQ(settings.Locale().Value(), "en");
    // Comes after the call to Value, since it is that read which puts the default back; -1 would
    // mean that nothing was written.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::FrameRate, -1), 60);
}

TEST_F(GameSettingsTest, ValuesOutliveARestart) {
    {
        GameSettings settings;
        // 0.25 has an exact binary form, so the comparison after the reload can be exact.
        settings.GeneralVolume().SetValue(0.25f);
        settings.ScreenshotPreset().SetValue(ScreenshotResolution::UltraHd);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    // The first object is gone by now and the preferences are loaded again, so the new object
    // depends on what Save wrote.
    PlayerPrefs::Reload();
    GameSettings settings;
    EXPECT_EQ(settings.GeneralVolume().Value(), 0.25f);
    EXPECT_EQ(settings.ScreenshotPreset().Value(), ScreenshotResolution::UltraHd);
}

TEST(ScreenshotResolution, SizesAndBadValues) {
    EXPECT_EQ(SizeOf(ScreenshotResolution::FullHd), (PixelSize{1920, 1080}));
    EXPECT_EQ(SizeOf(ScreenshotResolution::UltraHd), (PixelSize{3840, 2160}));
    EXPECT_EQ(SizeOf(ScreenshotResolution::UltraWide), (PixelSize{3440, 1440}));
    EXPECT_EQ(SizeOf(ScreenshotResolution::SuperUltraWide), (PixelSize{5120, 1440}));
    // 4 and -1 belong to no preset; they must throw and not fall back to some size.
    EXPECT_THROW((void)SizeOf(static_cast<ScreenshotResolution>(4)), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)SizeOf(static_cast<ScreenshotResolution>(-1)), Engine::ArgumentOutOfRangeException);
}

} // namespace
} // namespace Ostrane::Kavi7::App

/*
 * Connects each setting to one entry of the player preferences. The helpers build a Setting from a
 * read and a write callback, and both callbacks go through the static Get and Set methods, so
 * stored formats are decided in one place. A read of a missing key also writes: it stores the
 * default before returning it.
 */
#include "Ostrane.Kavi7/app/GameSettings.h"

#include "engine/io/PlayerPrefs.h"

namespace Ostrane::Kavi7::App {

namespace {

using Engine::PlayerPrefs;

// The callbacks hold the key as a view, not a copy, so its characters must outlive the Setting.
// The Keys constants meet this because they view string literals.
Setting<float> FloatSetting(std::string_view key, float defaultValue) {
    return {[key, defaultValue] { return GameSettings::GetFloat(key, defaultValue); },
            [key](const float& value) { GameSettings::SetFloat(key, value); }};
}

Setting<int> IntSetting(std::string_view key, int defaultValue) {
    return {[key, defaultValue] { return GameSettings::GetInt(key, defaultValue); },
            [key](const int& value) { GameSettings::SetInt(key, value); }};
}

Setting<bool> BoolSetting(std::string_view key, bool defaultValue) {
    return {[key, defaultValue] { return GameSettings::GetBool(key, defaultValue); },
            [key](const bool& value) { GameSettings::SetBool(key, value); }};
}

// Two fallbacks meet here: a missing key gets the first preset's name stored, while a present but
// unknown name only changes the returned value.
ScreenshotResolution ReadScreenshotPreset() {
    const std::string text =
        GameSettings::GetString(GameSettings::Keys::ScreenshotPreset, ToString(ScreenshotResolution::FullHd));
    // An unknown name reads as the first preset; the stored text is left for a later version to read.
    return ParseScreenshotResolution(text).value_or(ScreenshotResolution::FullHd);
}

} // namespace

// No callback captures this; they reach storage through static methods. A default given here
// counts only while its key is absent: once frameRate has stored 60, changing the number here no
// longer affects that player.
GameSettings::GameSettings()
    : locale([] { return GetString(Keys::Locale, DefaultLocaleCode); },
             [](const std::string& value) { SetString(Keys::Locale, value); }),
      busOneVolume(FloatSetting(Keys::BusOneVolume, 0.75f)), generalVolume(FloatSetting(Keys::GeneralVolume, 0.75f)),
      materialLevel(FloatSetting(Keys::MaterialLevel, 0.15f)), uiScalePreset(IntSetting(Keys::UiScalePreset, 0)),
      cameraEdgeScroll(BoolSetting(Keys::CameraEdgeScroll, false)),
      cameraPivotMarker(BoolSetting(Keys::CameraPivotMarker, false)), cameraSpeed(FloatSetting(Keys::CameraSpeed, 1.f)),
      cameraPointerSpeed(FloatSetting(Keys::CameraPointerSpeed, 1.f)), frameRate(IntSetting(Keys::FrameRate, 60)),
      renderScale(FloatSetting(Keys::RenderScale, 1.f)),
      screenshotPreset(ReadScreenshotPreset,
                       [](const ScreenshotResolution& value) { SetString(Keys::ScreenshotPreset, ToString(value)); }) {}

bool GameSettings::GetBool(std::string_view key, bool defaultValue) {
    if (PlayerPrefs::HasKey(key)) {
        return PlayerPrefs::GetInt(key) != 0;
    }
    // Goes through SetBool so the default is stored in the same form as a later change: false
    // becomes 0, which the branch above reads back as false.
    SetBool(key, defaultValue);
    return defaultValue;
}

int GameSettings::GetInt(std::string_view key, int defaultValue) {
    if (PlayerPrefs::HasKey(key)) {
        return PlayerPrefs::GetInt(key, defaultValue);
    }
    PlayerPrefs::SetInt(key, defaultValue);
    return defaultValue;
}

float GameSettings::GetFloat(std::string_view key, float defaultValue) {
    if (PlayerPrefs::HasKey(key)) {
        return PlayerPrefs::GetFloat(key, defaultValue);
    }
    // Storing the default makes later reads take the branch above, even when they pass a different
    // default.
    PlayerPrefs::SetFloat(key, defaultValue);
    return defaultValue;
}

std::string GameSettings::GetString(std::string_view key, std::string_view defaultValue) {
    if (PlayerPrefs::HasKey(key)) {
        return PlayerPrefs::GetString(key, defaultValue);
    }
    PlayerPrefs::SetString(key, defaultValue);
    return std::string(defaultValue);
}

void GameSettings::SetBool(std::string_view key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}

void GameSettings::SetInt(std::string_view key, int value) {
    PlayerPrefs::SetInt(key, value);
}

void GameSettings::SetFloat(std::string_view key, float value) {
    PlayerPrefs::SetFloat(key, value);
}

void GameSettings::SetString(std::string_view key, std::string_view value) {
    PlayerPrefs::SetString(key, value);
}

} // namespace Ostrane::Kavi7::App

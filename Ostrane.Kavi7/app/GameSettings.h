/*
 * Declares the settings as an interface of Setting references and the implementation that keeps
 * them in the player preferences. Callers fetch a Setting through its accessor and work on that
 * shared object, so a change made by one is made on the same object the others hold. The static
 * Get and Set methods underneath work on raw keys and need no instance.
 */
#pragma once

#include <string>
#include <string_view>

#include "Ostrane.Kavi7/app/ScreenshotResolution.h"
#include "Ostrane.Kavi7/app/Setting.h"

namespace Ostrane::Kavi7::App {

// The settings the game keeps between runs, read by audio, camera, display, screenshots, localisation
// and the menus, which subscribe to their changes so a menu change takes effect at once.
class IGameSettings {
public:
    virtual ~IGameSettings() = default;
    // The accessors hand out mutable references, not values, so the caller reads and writes
    // through the Setting itself. A reference is valid only as long as the settings object that
    // returned it.
    virtual Setting<std::string>& Locale() = 0;
    virtual Setting<float>& BusOneVolume() = 0;
    virtual Setting<float>& GeneralVolume() = 0;
    virtual Setting<float>& MaterialLevel() = 0;
    virtual Setting<int>& UiScalePreset() = 0;
    virtual Setting<bool>& CameraEdgeScroll() = 0;
    virtual Setting<bool>& CameraPivotMarker() = 0;
    virtual Setting<float>& CameraSpeed() = 0;
    virtual Setting<float>& CameraPointerSpeed() = 0;
    virtual Setting<int>& FrameRate() = 0;
    virtual Setting<float>& RenderScale() = 0;
    virtual Setting<ScreenshotResolution>& ScreenshotPreset() = 0;
};

// The settings over the player preferences. Creating it writes the default of every missing key.
// Bools are stored as 1 or 0 (any non-zero reads as true), the screenshot preset by its name.
class GameSettings final : public IGameSettings {
public:
    // Stored under the locale key on the first read that finds none, so from then on the
    // preferences hold "en" until another locale is set.
    static constexpr std::string_view DefaultLocaleCode = "en";

    // The texts are the names under which values are already stored on players' machines. Changing
    // one makes the old value unreachable, and the setting starts again from its default. Two
    // settings must not share a text, or they would overwrite each other.
    struct Keys {
        static constexpr std::string_view Locale = "settings.locale";
        // The stored text differs from the constant's name; lookups depend on the text alone, so
        // renaming the constant is harmless but aligning the text with it would lose stored
        // volumes.
        static constexpr std::string_view BusOneVolume = "settings.musicVolume";
        static constexpr std::string_view GeneralVolume = "settings.generalVolume";
        static constexpr std::string_view MaterialLevel = "settings.materialLevel";
        static constexpr std::string_view UiScalePreset = "settings.uiScalePreset";
        static constexpr std::string_view CameraEdgeScroll = "settings.cameraEdgeScroll";
        static constexpr std::string_view CameraPivotMarker = "settings.cameraPivotMarker";
        static constexpr std::string_view CameraSpeed = "settings.cameraSpeed";
        static constexpr std::string_view CameraPointerSpeed = "settings.cameraPointerSpeed";
        static constexpr std::string_view FrameRate = "settings.frameRate";
        static constexpr std::string_view RenderScale = "settings.renderScale";
        static constexpr std::string_view ScreenshotPreset = "settings.screenshotPreset";
    };

    GameSettings();

    // Returns the member itself, so repeated calls give the same object.
    Setting<std::string>& Locale() override { return locale; }
    Setting<float>& BusOneVolume() override { return busOneVolume; }
    Setting<float>& GeneralVolume() override { return generalVolume; }
    Setting<float>& MaterialLevel() override { return materialLevel; }
    Setting<int>& UiScalePreset() override { return uiScalePreset; }
    Setting<bool>& CameraEdgeScroll() override { return cameraEdgeScroll; }
    Setting<bool>& CameraPivotMarker() override { return cameraPivotMarker; }
    Setting<float>& CameraSpeed() override { return cameraSpeed; }
    Setting<float>& CameraPointerSpeed() override { return cameraPointerSpeed; }
    Setting<int>& FrameRate() override { return frameRate; }
    Setting<float>& RenderScale() override { return renderScale; }
    Setting<ScreenshotResolution>& ScreenshotPreset() override { return screenshotPreset; }

    // A missing key gets the default stored and returned.
    static bool GetBool(std::string_view key, bool defaultValue);
    // Although named as reads, these can write to the preferences: GetInt for an absent key with
    // default 60 leaves 60 stored there.
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    // The setters write to the preferences directly and do not touch the Setting members. Values
    // are stored as given, with no clamping.
    static void SetBool(std::string_view key, bool value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

private:
    // Members are initialised in this declaration order, whatever order the constructor lists them
    // in, so keep both the same when adding a setting. A new one also needs a key, an accessor and
    // an interface entry.
    Setting<std::string> locale;
    Setting<float> busOneVolume;
    Setting<float> generalVolume;
    Setting<float> materialLevel;
    Setting<int> uiScalePreset;
    Setting<bool> cameraEdgeScroll;
    Setting<bool> cameraPivotMarker;
    Setting<float> cameraSpeed;
    Setting<float> cameraPointerSpeed;
    Setting<int> frameRate;
    Setting<float> renderScale;
    Setting<ScreenshotResolution> screenshotPreset;
};

} // namespace Ostrane::Kavi7::App

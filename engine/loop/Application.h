#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/HookToken.h"
#include "engine/loop/SystemLanguage.h"

namespace Engine {

class FrameLoop;

// The platforms the game can run on, with the platform's value for ours.
enum class RuntimePlatform { LinuxPlayer = 13 };

// The running program: version, folders, quitting, focus and frame pacing.
class Application {
public:
    [[nodiscard]] static std::string_view version();
    [[nodiscard]] static std::string_view productName();
    [[nodiscard]] static constexpr bool isEditor() { return false; }
    [[nodiscard]] static constexpr RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }

    // Where the game writes its own files (saves, log): $XDG_DATA_HOME/kavi7, by default
    // ~/.local/share/kavi7, or the folder given with SetPersistentDataPath (--data-dir). Created when
    // first asked for.
    [[nodiscard]] static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The user's documents folder: XDG_DOCUMENTS_DIR of the XDG user dirs file
    // ($XDG_CONFIG_HOME/user-dirs.dirs), else ~/Documents. Not created.
    [[nodiscard]] static std::string documentsPath();

    // The content folder: the nearest folder named assets beside the executable or above it (so a
    // development build finds the source tree's), or the folder given with SetDataPath (--assets-dir).
    [[nodiscard]] static std::string dataPath();
    static void SetDataPath(std::string path);
    [[nodiscard]] static std::string streamingAssetsPath();
    [[nodiscard]] static std::string resourcesPath();

    // The folder of the running executable.
    [[nodiscard]] static std::string executableFolder();

    // Asks the game to quit. At the end of the current frame (or of the next one, when called outside
    // a frame) the wants-to-quit handlers are asked; when none refuses, behaviours get
    // OnApplicationQuit, then the quitting handlers run, once, the player preferences are saved (when they
    // were used) and the frame loop stops. The window's close button takes this path too. Calls after the
    // quit was carried out do nothing.
    static void Quit();
    [[nodiscard]] static bool isQuitPending();
    [[nodiscard]] static bool hasQuit();

    // A handler returning false cancels that quit request. A handler stays registered while its token
    // lives.
    static HookToken AddWantsToQuitHandler(std::function<bool()> handler);
    static HookToken AddQuittingHandler(std::function<void()> handler);

    // When false (default), the game stops updating while its window is in the background.
    [[nodiscard]] static bool runInBackground();
    static void SetRunInBackground(bool run);
    // Frames per second the frame loop paces itself to; -1 (default) or 0 means as fast as it can.
    [[nodiscard]] static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    [[nodiscard]] static bool isFocused();
    // Called by the window when it gains or loses focus; behaviours get OnApplicationFocus on a change,
    // then the focus handlers (engine systems such as audio) run.
    static void NotifyFocusChanged(bool focused);
    // The handler stays registered while its token lives.
    static HookToken AddFocusChangedHandler(std::function<void(bool)> handler);

    // From LC_ALL, LC_MESSAGES or LANG, the first that is set.
    [[nodiscard]] static SystemLanguage systemLanguage();

    // Back to start-up state: no quit, no handlers, default paths and settings. For tests.
    static void Reset();

private:
    friend class FrameLoop;
    // Carries out a pending quit request; called by the frame loop at the end of each frame.
    static void CarryOutPendingQuit();
};

} // namespace Engine

#pragma once

#include <string>

namespace Ostrane::Kavi7::Editing {

// What editing asks of the session flow: pause with the menu, and resume the play loop once nothing
// covers the city any more. The session flow implements it.
class ISessionControls {
public:
    virtual ~ISessionControls() = default;
    virtual void SetPaused(bool paused, bool openMenu) = 0;
    virtual void ResumePlayLoop() = 0;
    // The reveal of newly unlocked content.
    virtual void StartReveal() = 0;
};

// What the session keeps of each unlock (the session information implements it).
class IUnlockRecorder {
public:
    virtual ~IUnlockRecorder() = default;
    virtual void RecordUnlockStatistic(int value) = 0;
    virtual void RecordUnlockedItem(const std::string& itemId) = 0;
};

} // namespace Ostrane::Kavi7::Editing

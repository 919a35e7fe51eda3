#pragma once

#include <optional>
#include <string>

#include "Ostran.Core/storage/ISaveable.h"

namespace Ostrane::Kavi7::App {

// The profile: state that outlives save games (unlocks, statistics). The profile store owns the file;
// its saveables hand it their state when it saves.
class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    // With loadNow, restores the saveable from the profile's entry under its key at once, when there is
    // one. The saveable must stay alive until it is unregistered.
    virtual void Register(Ostran::Core::ISaveable& saveable, bool loadNow) = 0;
    // Does nothing for a saveable that is not registered.
    virtual void Unregister(Ostran::Core::ISaveable& saveable) = 0;
    // The save the game reopens at start: a plain file name inside the save folder, or nothing.
    // Throws Engine::ArgumentException for a name that is not a plain file name.
    virtual void SetLastSaveName(std::optional<std::string> name) = 0;
    // Writes the profile; throws Engine::IOException when it cannot (the previous file is kept).
    virtual void Save() = 0;
};

} // namespace Ostrane::Kavi7::App

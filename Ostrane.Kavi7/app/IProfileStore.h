#pragma once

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
    // Writes the profile file with every registered saveable's state.
    virtual void Save() = 0;
};

} // namespace Ostrane::Kavi7::App

/*
 * Guards city edits by asking the editor afresh on each call, so a rerun command notices a lost
 * city.
 */
#include "Ostrane.Kavi7/editing/CityCommand.h"

#include "Ostrane.Kavi7/editing/ICityEditor.h"
#include "engine/core/Debug.h"

namespace Ostrane::Kavi7::Editing {

bool CityCommand::CityAvailable() const {
    if (city->IsAvailable()) {
        return true;
    }
    Engine::Debug::Log("The city is gone, so the edit is skipped");
    return false;
}

} // namespace Ostrane::Kavi7::Editing

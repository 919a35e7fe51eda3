#pragma once

#include "Ostrane.Kavi7/editing/Command.h"

namespace Ostrane::Kavi7::Editing {

class ICityEditor;

// A command that edits the city through the world grid.
class CityCommand : public Command {
protected:
    explicit CityCommand(ICityEditor& city) : city(&city) {}

    // False, after one information line, when the grid is gone; the command then skips its edit.
    [[nodiscard]] bool CityAvailable() const;

    ICityEditor* city; // the scene's grid adapter, which outlives the scene's history
};

} // namespace Ostrane::Kavi7::Editing

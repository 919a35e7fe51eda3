#pragma once

#include <memory>

#include "Ostrane.Kavi7/editing/IHoverTarget.h"

namespace Ostrane::Kavi7::City {
struct BuildingRecord;
}

namespace Ostrane::Kavi7::Editing {

// The tool that places a definition the player picked; the controller makes it active for placement.
class IPlacementTool : public IHoverTarget {
public:
    virtual void SetSource(std::shared_ptr<City::BuildingRecord> record) = 0;
};

} // namespace Ostrane::Kavi7::Editing

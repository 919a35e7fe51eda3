#pragma once

#include <memory>
#include <string>

#include "Ostrane.Kavi7/city/ItemDefinition.h"
#include "engine/core/Guid.h"
#include "engine/io/Value.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::City {

// A placed part (on a building or on its own) as data; shared like BuildingRecord.
struct PlacedItemRecord {
    // A new unique id, no parent. Throws Engine::ArgumentNullException for a null definition.
    PlacedItemRecord(Engine::Vector3 position, Engine::Quaternion rotation,
                     std::shared_ptr<const ItemDefinition> definition);
    PlacedItemRecord(Engine::Vector3 position, Engine::Quaternion rotation,
                     std::shared_ptr<const ItemDefinition> definition, Engine::Guid id, Engine::Guid parentId);

    Engine::Vector3 position;
    Engine::Quaternion rotation;
    Engine::Guid id;
    std::shared_ptr<const ItemDefinition> definition; // its identifier names the part in saves
    Engine::Guid parentId;                            // Guid::Empty for a free-standing part
    Engine::ValueTable choices;
    bool fromModuleSlot = false;
    std::string childVariant; // empty for none
};

} // namespace Ostrane::Kavi7::City

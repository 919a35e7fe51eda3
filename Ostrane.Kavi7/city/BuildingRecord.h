#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Ostrane.Kavi7/city/SeededSelector.h"
#include "engine/core/Guid.h"
#include "engine/io/Value.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Ostrane::Kavi7::City {

// A placed building as data: it exists before its scene object and outlives it, so undo and redo can
// rebuild the building from it. Shared (std::shared_ptr) by the commands, the building object and the
// save code; the building writes its latest state back into it.
struct BuildingRecord {
    // A new unique id. Throws Engine::ArgumentNullException for a null selector.
    BuildingRecord(Engine::Vector3 position, Engine::Quaternion rotation, std::shared_ptr<SeededSelector> selector,
                   std::string definitionId);
    // With the id it was saved under.
    BuildingRecord(Engine::Vector3 position, Engine::Quaternion rotation, std::shared_ptr<SeededSelector> selector,
                   Engine::Guid id, std::string definitionId);

    Engine::Vector3 position;
    Engine::Quaternion rotation;
    float level = 0.f;
    float heightValue = 0.f;
    Engine::Guid id;
    std::string tableName;
    std::shared_ptr<SeededSelector> selector;
    std::string definitionId;
    bool playPlacementFlash = true;
    bool swapEffect = true;
    float effectTimeScale = 1.f;
    std::vector<Engine::Vector3> effectPositions;
    bool offerPending = false;
    bool restored = false;
    Engine::ValueTable choices;
};

} // namespace Ostrane::Kavi7::City

/*
 * Builds building records so that each has a selector, and takes the table name from that selector
 * rather than from the caller.
 */
#include "Ostrane.Kavi7/city/BuildingRecord.h"

#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::City {

namespace {

// Runs inside the initializer list, so a null selector throws before the constructor body
// dereferences it.
std::shared_ptr<SeededSelector> Required(std::shared_ptr<SeededSelector> selector) {
    if (!selector) {
        throw Engine::ArgumentNullException("A building record needs the selector of its variant table.");
    }
    return selector;
}

} // namespace

BuildingRecord::BuildingRecord(Engine::Vector3 position, Engine::Quaternion rotation,
                               std::shared_ptr<SeededSelector> selector, std::string definitionId)
    : BuildingRecord(position, rotation, std::move(selector), Engine::Guid::NewGuid(), std::move(definitionId)) {}

BuildingRecord::BuildingRecord(Engine::Vector3 position, Engine::Quaternion rotation,
                               std::shared_ptr<SeededSelector> selector, Engine::Guid id, std::string definitionId)
    : position(position), rotation(rotation), id(id), selector(Required(std::move(selector))),
      definitionId(std::move(definitionId)) {
    // Needs the member: the parameter of the same name was moved from and is null by now.
    tableName = this->selector->tableName();
}

} // namespace Ostrane::Kavi7::City

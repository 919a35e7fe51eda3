/*
 * Builds the data record of a placed part: the short constructor hands over to the full one with a
 * fresh id and Guid::Empty as parent, so both go through the same null check.
 */
#include "Ostrane.Kavi7/city/PlacedItemRecord.h"

#include "engine/core/Exceptions.h"

namespace Ostrane::Kavi7::City {

PlacedItemRecord::PlacedItemRecord(Engine::Vector3 position, Engine::Quaternion rotation,
                                   std::shared_ptr<const ItemDefinition> definition)
    : PlacedItemRecord(position, rotation, std::move(definition), Engine::Guid::NewGuid(), Engine::Guid::Empty) {}

PlacedItemRecord::PlacedItemRecord(Engine::Vector3 position, Engine::Quaternion rotation,
                                   std::shared_ptr<const ItemDefinition> definition, Engine::Guid id,
                                   Engine::Guid parentId)
    : position(position), rotation(rotation), id(id), definition(std::move(definition)), parentId(parentId) {
    // The parameter of the same name has already been moved from, so the check has to read the
    // member through this.
    if (!this->definition) {
        throw Engine::ArgumentNullException("A placed item record needs the definition of its item.");
    }
}

} // namespace Ostrane::Kavi7::City

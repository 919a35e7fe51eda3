#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Collider;
class GameObject;
} // namespace Engine

namespace Ostrane::Kavi7::City {

class Building;

// Every collider a sky-link neighbour search can meet while many buildings are placed at once: those the
// world held as the placing began, then each placed building's and each shown connector's, each with the
// bounds box it has as it comes. Nothing of them moves, changes or goes until the placing ends, so a
// search here finds exactly what the physics search over the first `capacity` slots finds, in its order
// (the colliders' instance ids), crowds included, with no search of the physics world: only the exact
// touch tests of the colliders near enough. Main thread only.
class SkyLinkNeighbourIndex {
public:
    SkyLinkNeighbourIndex(float range, std::size_t capacity);

    // The colliders the physics world holds now.
    void AddWorldColliders();
    // The colliders on the building's object and below it. Before its own search: the physics search finds
    // the building's own colliders too, and they take slots.
    void AddBuilding(Building& building);
    void AddConnector(Engine::GameObject& connector);

    // Into `found` (cleared first): the buildings other than `building`, set up and not being removed, whose
    // centres lie within range of its centre and whose colliders are among the first `capacity` the physics
    // search around it finds, in that search's order.
    void FindNeighbours(const Building& building, std::vector<Building*>& found);

private:
    struct Entry {
        Engine::Vector3 min;
        Engine::Vector3 max;
        Engine::Ref<Engine::Collider> collider;
        Engine::Ref<Building> building; // on the collider's own object, if any
        Engine::Vector3 position;       // that building's, as it came
        int id = 0;                     // the collider's instance id: the physics search's order
    };

    // The colliders the physics world can find on the object and below it; `building` is the one on the
    // object itself, if any.
    void AddCollidersBelow(Engine::GameObject& object, Building* building);
    void Add(Engine::Collider& collider, Building* building);
    // Into `near`: the entries whose boxes meet the box around the sphere, in the physics search's order.
    void CollectNear(Engine::Vector3 center);
    [[nodiscard]] bool IsCandidate(const Entry& entry, const Building& building) const;
    [[nodiscard]] std::int64_t SquareOf(float value) const;

    float range;
    float side;
    std::size_t capacity;
    // Entries by the square of side `side` their box's centre falls in; those wider than a square apart.
    std::unordered_map<std::int64_t, std::vector<Entry>> squares;
    std::vector<Entry> wide;
    Engine::Vector3 widest; // the largest half size of the squared entries along x and z
    std::vector<const Entry*> near;
};

} // namespace Ostrane::Kavi7::City

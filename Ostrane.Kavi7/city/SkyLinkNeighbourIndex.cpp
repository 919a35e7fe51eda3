#include "Ostrane.Kavi7/city/SkyLinkNeighbourIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/ComponentsOfType.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Ostrane::Kavi7::City {

namespace {

// Big enough to take in every collider of any world we build.
constexpr float WorldRadius = 1e18f;

bool IsFinite(Engine::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// How far past the range sphere's box a collider's box may lie and still touch the sphere: the physics
// world counts contacts a hair apart as touching, and boxes round. Far above both, so that a box outside
// it surely does not touch.
float Slack(Engine::Vector3 center, float range) {
    const float largest = std::max({std::fabs(center.x), std::fabs(center.y), std::fabs(center.z), range});
    return 1e-3f + 1e-5f * largest;
}

} // namespace

// Squares twice the range wide: a search then looks into two or three of them along each axis.
SkyLinkNeighbourIndex::SkyLinkNeighbourIndex(float range, std::size_t capacity)
    : range(range), side(2.f * range), capacity(capacity), squares(1) {}

void SkyLinkNeighbourIndex::AddWorldColliders() {
    std::vector<Engine::Ref<Engine::Collider>> found(256);
    auto count = static_cast<std::size_t>(Engine::Physics::OverlapSphereCandidatesNonAlloc(
        Engine::Vector3::zero, WorldRadius, found, Engine::Physics::AllLayers));
    if (count > found.size()) {
        found.resize(count);
        count = static_cast<std::size_t>(Engine::Physics::OverlapSphereCandidatesNonAlloc(
            Engine::Vector3::zero, WorldRadius, found, Engine::Physics::AllLayers));
    }
    found.resize(std::min(count, found.size()));
    std::erase_if(found, [](const Engine::Ref<Engine::Collider>& collider) { return collider.get() == nullptr; });
    std::vector<Engine::Bounds> boxes;
    for (const Engine::Ref<Engine::Collider>& collider : found) {
        boxes.push_back(collider->bounds());
    }
    LayOut(boxes);
    for (const Engine::Ref<Engine::Collider>& collider : found) {
        Add(*collider.get(), FirstComponentOfType<Building>(collider->gameObject()));
    }
}

// Buildings stand on the ground the world's colliders cover, so squares over it spread them out; how many
// there are only bears on speed, as the edge squares take whatever lies beyond.
void SkyLinkNeighbourIndex::LayOut(const std::vector<Engine::Bounds>& boxes) {
    static constexpr double MaxSquaresAlong = 1024.0;
    Engine::Vector3 low{std::numeric_limits<float>::max(), 0.f, std::numeric_limits<float>::max()};
    Engine::Vector3 high{std::numeric_limits<float>::lowest(), 0.f, std::numeric_limits<float>::lowest()};
    for (const Engine::Bounds& box : boxes) {
        if (IsFinite(box.center) && IsFinite(box.extents)) {
            low = {std::min(low.x, box.min().x), 0.f, std::min(low.z, box.min().z)};
            high = {std::max(high.x, box.max().x), 0.f, std::max(high.z, box.max().z)};
        }
    }
    if (!(low.x <= high.x && low.z <= high.z)) {
        return;
    }
    auto count = [this](float from, float to) {
        return static_cast<std::size_t>(
            std::clamp(std::floor((static_cast<double>(to) - from) / side) + 1.0, 1.0, MaxSquaresAlong));
    };
    origin = low;
    columns = count(low.x, high.x);
    rows = count(low.z, high.z);
    squares.assign(columns * rows, {});
}

void SkyLinkNeighbourIndex::AddBuilding(Building& building) {
    AddCollidersBelow(building.gameObject(), &building);
}

void SkyLinkNeighbourIndex::AddConnector(Engine::GameObject& connector) {
    AddCollidersBelow(connector, FirstComponentOfType<Building>(connector));
}

void SkyLinkNeighbourIndex::AddCollidersBelow(Engine::GameObject& object, Building* building) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Engine::Collider* collider = detail::AsComponentOfType<Engine::Collider>(object.GetComponentAtIndex(i));
        if (collider != nullptr && collider->enabled()) {
            Add(*collider, building);
        }
    }
    const Engine::Transform& transform = object.transform();
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        Engine::GameObject& child = transform.GetChild(i).gameObject();
        if (child.activeInHierarchy()) {
            AddCollidersBelow(child, FirstComponentOfType<Building>(child));
        }
    }
}

// A collider comes once: a second time it has the same box, so it would land beside itself.
void SkyLinkNeighbourIndex::Add(Engine::Collider& collider, Building* building) {
    const Engine::Bounds box = collider.bounds();
    const Engine::Vector3 half = box.extents;
    const bool squared = IsFinite(box.center) && half.x <= range && half.z <= range;
    std::vector<Entry>& list =
        squared ? squares[SquareAlong(0, box.center.x) + SquareAlong(2, box.center.z) * columns] : wide;
    const int id = collider.GetInstanceID();
    if (std::any_of(list.begin(), list.end(), [id](const Entry& entry) { return entry.id == id; })) {
        return;
    }
    list.push_back(Entry{box.min(), box.max(), Engine::Ref<Engine::Collider>(&collider),
                         Engine::Ref<Building>(building),
                         building != nullptr ? building->Position() : Engine::Vector3::zero, id});
    if (squared) {
        widest.x = std::max(widest.x, half.x);
        widest.z = std::max(widest.z, half.z);
    }
}

void SkyLinkNeighbourIndex::CollectNear(Engine::Vector3 center) {
    near.clear();
    const float reach = range + Slack(center, range);
    const Engine::Vector3 low = center - Engine::Vector3{reach, reach, reach};
    const Engine::Vector3 high = center + Engine::Vector3{reach, reach, reach};
    auto collect = [this, &low, &high](const std::vector<Entry>& list) {
        for (const Entry& entry : list) {
            if (entry.min.x <= high.x && entry.max.x >= low.x && entry.min.y <= high.y && entry.max.y >= low.y &&
                entry.min.z <= high.z && entry.max.z >= low.z) {
                near.push_back(&entry);
            }
        }
    };
    const std::size_t lastColumn = SquareAlong(0, high.x + widest.x);
    const std::size_t lastRow = SquareAlong(2, high.z + widest.z);
    for (std::size_t row = SquareAlong(2, low.z - widest.z); row <= lastRow; ++row) {
        for (std::size_t column = SquareAlong(0, low.x - widest.x); column <= lastColumn; ++column) {
            collect(squares[column + row * columns]);
        }
    }
    collect(wide);
    std::sort(near.begin(), near.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
}

// Where no more colliders are near than the search has slots, none of them can crowd a building out and
// only the buildings in range need their exact tests; otherwise the exact tests of all of them, in the
// search's order, decide which fill the slots.
void SkyLinkNeighbourIndex::FindNeighbours(const Building& building, std::vector<Building*>& found) {
    found.clear();
    const Engine::Vector3 center = building.Position();
    if (!IsFinite(center)) {
        return;
    }
    CollectNear(center);
    const bool triggers = Engine::Physics::queriesHitTriggers();
    auto touches = [&](const Entry& entry) {
        const Engine::Collider* collider = entry.collider.get();
        return collider != nullptr && (triggers || !collider->isTrigger()) &&
               Engine::Physics::ColliderTouchesSphere(*collider, center, range);
    };
    if (near.size() <= capacity) {
        for (const Entry* entry : near) {
            if (IsCandidate(*entry, building, center) && touches(*entry)) {
                found.push_back(entry->building.get());
            }
        }
        return;
    }
    std::size_t hits = 0;
    for (const Entry* entry : near) {
        if (!touches(*entry)) {
            continue;
        }
        if (IsCandidate(*entry, building, center)) {
            found.push_back(entry->building.get());
        }
        if (++hits == capacity) {
            return;
        }
    }
}

bool SkyLinkNeighbourIndex::IsCandidate(const Entry& entry, const Building& building, Engine::Vector3 center) const {
    const Building* other = entry.building.get();
    return other != nullptr && other != &building && !other->removed() && other->record() &&
           Engine::Vector3::Distance(center, entry.position) <= range;
}

std::size_t SkyLinkNeighbourIndex::SquareAlong(int axis, float value) const {
    const double from = axis == 0 ? origin.x : origin.z;
    const double last = static_cast<double>(axis == 0 ? columns : rows) - 1.0;
    return static_cast<std::size_t>(std::clamp(std::floor((value - from) / side), 0.0, last));
}

} // namespace Ostrane::Kavi7::City

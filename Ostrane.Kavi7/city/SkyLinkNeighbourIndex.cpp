/*
 * Finds the linkable buildings near a point from its own record of collider boxes, for use while
 * many buildings are placed. Boxes are filed by centre in a grid of ground squares as wide as the
 * range, and those too large for it in a separate list. The world's colliders go in first, then
 * those of each new building and connector. A search gathers the boxes near the range sphere,
 * sorts them by id and runs exact tests only where they can change the result. Boxes and positions
 * are copies taken on adding, so nothing recorded may move meanwhile.
 */
#include "Ostrane.Kavi7/city/SkyLinkNeighbourIndex.h"

#include <algorithm>
#include <cmath>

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
    // Grows with the coordinates, as floats get coarser far from the origin: at x = 1000 with a
    // range of 2 it is 0.001 + 0.01 = 0.011.
    return 1e-3f + 1e-5f * largest;
}

std::int64_t KeyOf(std::int64_t x, std::int64_t z) {
    // Gives each square its own key as long as z fits in 32 signed bits: (0, -1) gives -1 and (1,
    // -1) gives 4294967295.
    return x * 0x100000000LL + z;
}

} // namespace

SkyLinkNeighbourIndex::SkyLinkNeighbourIndex(float range, std::size_t capacity)
    : range(range), side(range), capacity(capacity) {}

void SkyLinkNeighbourIndex::AddWorldColliders() {
    std::vector<Engine::Ref<Engine::Collider>> found(256);
    auto count = static_cast<std::size_t>(Engine::Physics::OverlapSphereCandidatesNonAlloc(
        Engine::Vector3::zero, WorldRadius, found, Engine::Physics::AllLayers));
    // The count can exceed the buffer, which then holds only part of the colliders; the search is
    // repeated with enough room.
    if (count > found.size()) {
        found.resize(count);
        count = static_cast<std::size_t>(Engine::Physics::OverlapSphereCandidatesNonAlloc(
            Engine::Vector3::zero, WorldRadius, found, Engine::Physics::AllLayers));
    }
    for (std::size_t i = 0; i < std::min(count, found.size()); ++i) {
        if (Engine::Collider* collider = found[i].get()) {
            Add(*collider, FirstComponentOfType<Building>(collider->gameObject()));
        }
    }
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
            // A child's collider belongs to the building on the child's own object, if there is
            // one. A plain model part is recorded with none: it can fill a search slot but is
            // never a neighbour.
            AddCollidersBelow(child, FirstComponentOfType<Building>(child));
        }
    }
}

// A collider comes once: a second time it has the same box, so it would land beside itself.
void SkyLinkNeighbourIndex::Add(Engine::Collider& collider, Building* building) {
    const Engine::Bounds box = collider.bounds();
    const Engine::Vector3 half = box.extents;
    // A box may reach at most one square's width from its centre to be filed in the grid; with a
    // side of 2, a half width of 2.5 goes to the wide list. Centres that are not finite go there
    // too, as they have no square.
    const bool squared = IsFinite(box.center) && half.x <= side && half.z <= side;
    std::vector<Entry>& list = squared ? squares[KeyOf(SquareOf(box.center.x), SquareOf(box.center.z))] : wide;
    const int id = collider.GetInstanceID();
    if (std::any_of(list.begin(), list.end(), [id](const Entry& entry) { return entry.id == id; })) {
        return;
    }
    list.push_back(Entry{box.min(), box.max(), Engine::Ref<Engine::Collider>(&collider),
                         Engine::Ref<Building>(building),
                         building != nullptr ? building->Position() : Engine::Vector3::zero, id});
    if (squared) {
        // CollectNear widens its scan by these, so they must cover every box in the grid. Wide
        // boxes are left out, or one huge collider would make each search visit a great many
        // squares.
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
                // Points into the lists, so it holds only until the next Add; FindNeighbours
                // collects afresh each time.
                near.push_back(&entry);
            }
        }
    };
    // Boxes are filed by centre, so one filed outside the reach may still extend into it. With
    // range and side 2, a centre at x = 5 and a widest half width of 1, the scan runs from about
    // 1.999 to 8.001, which is squares 0 to 4.
    for (std::int64_t x = SquareOf(low.x - widest.x); x <= SquareOf(high.x + widest.x); ++x) {
        for (std::int64_t z = SquareOf(low.z - widest.z); z <= SquareOf(high.z + widest.z); ++z) {
            if (const auto square = squares.find(KeyOf(x, z)); square != squares.end()) {
                collect(square->second);
            }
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
            if (IsCandidate(*entry, building) && touches(*entry)) {
                // A building with two colliders on its own object can come twice; CreateLinksFor
                // asks IsLinkedTo before each link.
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
        if (IsCandidate(*entry, building)) {
            found.push_back(entry->building.get());
        }
        // Every touching collider takes a slot, building or not. With a capacity of 32, a building
        // whose id comes after 32 touching ground pieces is not found, while one in the last slot
        // still is.
        if (++hits == capacity) {
            return;
        }
    }
}

bool SkyLinkNeighbourIndex::IsCandidate(const Entry& entry, const Building& building) const {
    const Building* other = entry.building.get();
    // Uses the position recorded on adding, and a distance of exactly the range still counts.
    return other != nullptr && other != &building && !other->removed() && other->record() &&
           Engine::Vector3::Distance(building.Position(), entry.position) <= range;
}

std::int64_t SkyLinkNeighbourIndex::SquareOf(float value) const {
    // Rounds down rather than towards zero: with a side of 2, -0.5 lies in square -1 and 0.5 in
    // square 0, where truncation would put both in 0.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(value) / static_cast<double>(side)));
}

} // namespace Ostrane::Kavi7::City

#include "Ostrane.Kavi7/city/SkyLinkManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>

#include "Ostrane.Kavi7/city/Building.h"
#include "Ostrane.Kavi7/city/BuildingRecord.h"
#include "Ostrane.Kavi7/city/ComponentsOfType.h"
#include "Ostrane.Kavi7/city/PrefabCatalog.h"
#include "Ostrane.Kavi7/city/SkyLink.h"
#include "engine/core/Exceptions.h"
#include "engine/di/DiContainer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace Ostrane::Kavi7::City {

// The buildings placed since BeginPlacingMany by the square of side `range` their position falls in,
// each square's in the order they came. They stay where they are until EndPlacingMany, so each keeps the
// position and the colliders it had when it came, which spares reading its pose and searching its
// components at every neighbour's placement. Each also keeps how many connectors its links showed so far,
// counted as they appear: a connector that goes again stays counted, which can only make a crowd look
// bigger than it is, never smaller.
class SkyLinkManager::PlacedIndex {
public:
    struct Placed {
        Engine::Ref<Building> building;
        Engine::Vector3 position;
        std::uint32_t firstCollider = 0;
        std::uint32_t colliderCount = 0;
        std::uint32_t connectors = 0;
    };

    explicit PlacedIndex(float range) : side(range) {}

    void Add(Building& building) {
        const Engine::Vector3 at = building.Position();
        const auto first = static_cast<std::uint32_t>(colliders.size());
        const Engine::GameObject& object = building.gameObject();
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            Engine::Component& component = object.GetComponentAtIndex(i);
            if (Engine::Collider* collider = detail::AsComponentOfType<Engine::Collider>(component)) {
                colliders.emplace_back(collider, component.Liveness());
            }
        }
        const auto count = static_cast<std::uint32_t>(colliders.size()) - first;
        const auto shown =
            static_cast<std::uint32_t>(std::count_if(building.links().begin(), building.links().end(),
                                                     [](const SkyLink* link) { return link->connector() != nullptr; }));
        const std::int64_t key = KeyOf(SquareOf(at.x), SquareOf(at.z));
        std::vector<Placed>& square = squares[key];
        if (!indexOf.try_emplace(&building, Where{key, static_cast<std::uint32_t>(square.size())}).second) {
            return;
        }
        square.push_back(Placed{Engine::Ref<Building>(&building), at, first, count, shown});
    }

    // A link of the building began to show a connector.
    void CountConnector(const Building* building) {
        if (building == nullptr) {
            return;
        }
        if (const auto found = indexOf.find(building); found != indexOf.end()) {
            ++squares[found->second.square][found->second.index].connectors;
        }
    }

    // Calls visit for each building in the 3 x 3 squares around the point, which hold every building
    // within `side` of it; gone ones too (the visitor tests the handle where it needs the building).
    template <class Visit>
    void ForEachNear(Engine::Vector3 at, Visit&& visit) const {
        const std::int64_t x = SquareOf(at.x);
        const std::int64_t z = SquareOf(at.z);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dz = -1; dz <= 1; ++dz) {
                const auto found = squares.find(KeyOf(x + dx, z + dz));
                if (found == squares.end()) {
                    continue;
                }
                for (const Placed& entry : found->second) {
                    visit(entry);
                }
            }
        }
    }

    [[nodiscard]] std::span<const Engine::Ref<Engine::Collider>> CollidersOf(const Placed& entry) const {
        return std::span(colliders).subspan(entry.firstCollider, entry.colliderCount);
    }

    // The entries a neighbour search keeps, reused by every search.
    std::vector<const Placed*>& near() { return nearBuffer; }

private:
    [[nodiscard]] std::int64_t SquareOf(float value) const {
        return static_cast<std::int64_t>(std::floor(static_cast<double>(value) / static_cast<double>(side)));
    }
    [[nodiscard]] static std::int64_t KeyOf(std::int64_t x, std::int64_t z) { return x * 0x100000000LL + z; }

    // A building's entry: its square and its place in the square's list.
    struct Where {
        std::int64_t square = 0;
        std::uint32_t index = 0;
    };

    float side;
    std::unordered_map<std::int64_t, std::vector<Placed>> squares;
    std::unordered_map<const Building*, Where> indexOf;
    std::vector<Engine::Ref<Engine::Collider>> colliders;
    std::vector<const Placed*> nearBuffer;
};

SkyLinkManager::SkyLinkManager() = default;
SkyLinkManager::~SkyLinkManager() = default;

void SkyLinkManager::Inject(Engine::DiContainer& scene) {
    const SkyLinkSettings* bound = scene.TryResolve<SkyLinkSettings>();
    Configure(scene.Resolve<PrefabCatalog>(), scene, bound != nullptr ? *bound : SkyLinkSettings{});
}

void SkyLinkManager::Configure(PrefabCatalog& catalog, Engine::DiContainer& instantiator, SkyLinkSettings settings) {
    content = &catalog;
    container = &instantiator;
    config = settings;
}

void SkyLinkManager::Awake() {
    all.reserve(LinksCapacity);
}

void SkyLinkManager::OnDestroy() {
    for (const auto& link : all) {
        for (Building* end : {link->a(), link->b()}) {
            if (end != nullptr) {
                auto& list = end->links();
                list.erase(std::remove(list.begin(), list.end(), link.get()), list.end());
            }
        }
    }
    all.clear();
}

void SkyLinkManager::CreateLinksFor(Building& building, bool instant) {
    // The index already kept only the neighbours within range.
    std::optional<std::vector<Building*>> indexed = FindIndexedNeighbours(building);
    const bool fromIndex = indexed.has_value();
    const std::vector<Building*> candidates = fromIndex ? std::move(*indexed) : FindNeighbours(building);
    for (Building* candidate : candidates) {
        if ((fromIndex || WithinRange(building, *candidate)) && !building.IsLinkedTo(*candidate)) {
            CreateLink(building, *candidate, instant);
        }
    }
    if (placing) {
        placing->Add(building);
    }
}

void SkyLinkManager::BeginPlacingMany() {
    // Squares no narrower than the range, so 3 x 3 of them hold every neighbour in range.
    placing = config.range > 0.f && std::isfinite(config.range) ? std::make_unique<PlacedIndex>(config.range) : nullptr;
}

void SkyLinkManager::EndPlacingMany() {
    placing.reset();
}

void SkyLinkManager::ConnectorShown(const SkyLink& link) {
    if (placing) {
        placing->CountConnector(link.a());
        placing->CountConnector(link.b());
    }
}

void SkyLinkManager::RefreshLinksOf(Building& building, bool instant) {
    std::vector<Building*> kept;
    const std::vector<SkyLink*> current = building.links();
    for (SkyLink* link : current) {
        if (link->GetHorizontalDistance() > config.range) {
            link->Unlink(building);
            RemoveLink(*link);
        } else {
            kept.push_back(link->b());
            link->UpdatePose(building, instant);
        }
    }
    for (Building* candidate : FindNeighbours(building)) {
        const bool wasKept = std::find(kept.begin(), kept.end(), candidate) != kept.end();
        if (!wasKept && WithinRange(building, *candidate) && !building.IsLinkedTo(*candidate)) {
            CreateLink(building, *candidate, instant);
        }
    }
}

void SkyLinkManager::UpdateLinksOf(Building& building, bool instant) {
    const std::vector<SkyLink*> current = building.links();
    for (SkyLink* link : current) {
        link->UpdatePose(building, instant);
    }
}

void SkyLinkManager::RemoveLinksOf(Building& building) {
    const std::vector<SkyLink*> current = building.links();
    for (SkyLink* link : current) {
        link->Unlink(building);
        RemoveLink(*link);
    }
}

SkyLink& SkyLinkManager::CreateLink(Building& first, Building& second, bool instant) {
    Building* one = &first;
    Building* other = &second;
    const std::string& oneTable = one->record()->tableName;
    const std::string& otherTable = other->record()->tableName;
    const SkyLinkDefinition* definition = catalog().pairs().Find(oneTable, otherTable);
    if (definition != nullptr) {
        if (oneTable == otherTable) {
            // Equal kinds: the ids decide, so the same pair always orders the same way.
            if (one->record()->id.GetHashCode() < other->record()->id.GetHashCode()) {
                std::swap(one, other);
            }
        } else if (oneTable != definition->endA.tableName) {
            std::swap(one, other);
        }
    }
    auto link = std::make_unique<SkyLink>(
        *this, *one, *other, definition != nullptr ? std::optional<SkyLinkDefinition>(*definition) : std::nullopt,
        instant);
    all.push_back(std::move(link));
    return *all.back();
}

void SkyLinkManager::RemoveLink(SkyLink& link) {
    all.erase(std::remove_if(all.begin(), all.end(), [&link](const auto& owned) { return owned.get() == &link; }),
              all.end());
}

PrefabCatalog& SkyLinkManager::catalog() const {
    if (content == nullptr) {
        throw Engine::InvalidOperationException("The sky-link manager has no catalog; bind it or call Configure.");
    }
    return *content;
}

Engine::DiContainer& SkyLinkManager::instantiator() const {
    if (container == nullptr) {
        throw Engine::InvalidOperationException("The sky-link manager has no container; bind it or call Configure.");
    }
    return *container;
}

// A building being removed still has its collider until the end of the frame; linking to it would leave a
// link to a building that is gone.
namespace {

// A building that may be linked to `building`: on the collider's own object, not the building itself,
// not being removed and set up.
Building* NeighbourOn(const Engine::Collider& collider, const Building& building) {
    Building* candidate = FirstComponentOfType<Building>(collider.gameObject());
    return candidate != nullptr && candidate != &building && !candidate->removed() && candidate->record() ? candidate
                                                                                                          : nullptr;
}

} // namespace

// The colliders near a building are mostly the ground, the models of its neighbours and neighbours out
// of range: ruled out by their bounds, by what they are and by where they stand, they need no exact test. That finds
// what the full search over the first HitCapacity colliders finds as long as every candidate fits in those slots; with
// more, which ones the full search keeps depends on the exact tests, so it runs as it is.
std::vector<Building*> SkyLinkManager::FindNeighbours(const Building& building) const {
    std::array<Engine::Ref<Engine::Collider>, HitCapacity> hits;
    const Engine::Vector3 center = building.Position();
    const int candidates = Engine::Physics::OverlapSphereCandidatesNonAlloc(center, config.range, hits);
    const bool byBounds = candidates <= static_cast<int>(HitCapacity);
    const int count = byBounds ? candidates : Engine::Physics::OverlapSphereNonAlloc(center, config.range, hits);
    std::vector<Building*> found;
    for (int i = 0; i < count; ++i) {
        const Engine::Collider* hit = hits[static_cast<std::size_t>(i)].get();
        Building* candidate = hit != nullptr ? NeighbourOn(*hit, building) : nullptr;
        if (candidate != nullptr && WithinRange(building, *candidate) &&
            (!byBounds || Engine::Physics::ColliderTouchesSphere(*hit, center, config.range))) {
            found.push_back(candidate);
        }
    }
    return found;
}

// The physics search keeps only HitCapacity of the colliders it finds, and which ones depends on its own
// order; so where the buildings in the index's squares, their connectors and the ground could fill those
// slots, it runs as it does otherwise.
std::optional<std::vector<Building*>> SkyLinkManager::FindIndexedNeighbours(const Building& building) const {
    if (!placing) {
        return std::nullopt;
    }
    const Engine::Vector3 center = building.Position();
    std::size_t crowd = 1; // the ground
    std::vector<const PlacedIndex::Placed*>& near = placing->near();
    near.clear();
    placing->ForEachNear(center, [&](const PlacedIndex::Placed& entry) {
        crowd += 1 + entry.connectors;
        if (Engine::Vector3::Distance(center, entry.position) <= config.range) {
            near.push_back(&entry);
        }
    });
    if (crowd > HitCapacity) {
        return std::nullopt;
    }
    std::erase_if(near, [&building](const PlacedIndex::Placed* entry) {
        const Building* other = entry->building.get();
        return other == nullptr || other == &building || other->removed() || !other->record();
    });
    const bool triggers = Engine::Physics::queriesHitTriggers();
    std::vector<Building*> found;
    for (const PlacedIndex::Placed* entry : near) {
        for (const Engine::Ref<Engine::Collider>& held : placing->CollidersOf(*entry)) {
            const Engine::Collider* collider = held.get();
            if (collider != nullptr && (triggers || !collider->isTrigger()) &&
                Engine::Physics::ColliderTouchesSphere(*collider, center, config.range)) {
                found.push_back(entry->building.get());
                break;
            }
        }
    }
    return found;
}

bool SkyLinkManager::WithinRange(const Building& building, const Building& other) const {
    return Engine::Vector3::Distance(building.Position(), other.Position()) <= config.range;
}

} // namespace Ostrane::Kavi7::City

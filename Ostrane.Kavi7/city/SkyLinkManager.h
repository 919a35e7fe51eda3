#pragma once

#include <memory>
#include <vector>

#include "engine/di/Inject.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class DiContainer;
}

namespace Ostrane::Kavi7::City {

class Building;
class PrefabCatalog;
class SkyLink;
class SkyLinkNeighbourIndex;

struct SkyLinkSettings {
    // Radius of the neighbour search and the greatest centre distance of two linked buildings.
    float range = 2.f;
};

// Keeps one link per pair of neighbouring buildings, found with an overlap sphere around each building
// as it is spawned or moved; links die when a move takes the pair too far apart or one of them is
// removed. The world grid and the buildings' own notices drive it. Main thread only.
class SkyLinkManager : public Engine::Behaviour, public Engine::IInjectable {
public:
    static constexpr std::size_t HitCapacity = 32;
    static constexpr std::size_t LinksCapacity = 256;

    SkyLinkManager();
    ~SkyLinkManager() override;

    // Takes the catalog and the container from the scene; the settings when bound, else the defaults.
    void Inject(Engine::DiContainer& container) override;
    // The same by hand.
    void Configure(PrefabCatalog& catalog, Engine::DiContainer& instantiator, SkyLinkSettings settings = {});
    void Awake() override;
    // Takes the remaining links out of their buildings' lists, so no building keeps a dangling link.
    void OnDestroy() override;

    // Links a newly spawned building to every neighbour within range that it has no link to yet.
    void CreateLinksFor(Building& building, bool instant);
    // Between these, CreateLinksFor finds the neighbours the physics search would find in an index of the
    // colliders the world held at BeginPlacingMany and those of the buildings and connectors made since,
    // which is what a restore into a fresh city needs; none of them may move, change or go, and no other
    // collider may come, until EndPlacingMany.
    void BeginPlacingMany();
    void EndPlacingMany();
    // Told by a link once its connector stands where it shows.
    void ConnectorShown(const SkyLink& link);
    // After a move: drops the links now longer than the range, re-poses the others and links new
    // neighbours.
    void RefreshLinksOf(Building& building, bool instant);
    // After a height change: re-poses every link of the building.
    void UpdateLinksOf(Building& building, bool instant);
    // Removes every link of the building, retracting their connectors towards the other ends.
    void RemoveLinksOf(Building& building);
    // Makes (and owns) the link of a pair, ordered by the pair's bridge definition when there is one.
    SkyLink& CreateLink(Building& first, Building& second, bool instant);
    // Drops a link the caller already took out of its ends' lists.
    void RemoveLink(SkyLink& link);

    [[nodiscard]] const std::vector<std::unique_ptr<SkyLink>>& links() const { return all; }
    [[nodiscard]] const SkyLinkSettings& settings() const { return config; }
    // Throw Engine::InvalidOperationException before Inject or Configure.
    [[nodiscard]] PrefabCatalog& catalog() const;
    [[nodiscard]] Engine::DiContainer& instantiator() const;

private:
    // Neighbour candidates: live buildings other than `building` (and not being removed) within range
    // whose collider overlaps the range sphere, in hit order.
    [[nodiscard]] std::vector<Building*> FindNeighbours(const Building& building) const;
    [[nodiscard]] bool WithinRange(const Building& building, const Building& other) const;

    SkyLinkSettings config;
    PrefabCatalog* content = nullptr;         // the scene's catalog outlives the world
    Engine::DiContainer* container = nullptr; // the scene's container outlives the world
    std::vector<std::unique_ptr<SkyLink>> all;
    std::unique_ptr<SkyLinkNeighbourIndex> placing; // while placing many
};

} // namespace Ostrane::Kavi7::City

#pragma once

namespace Ostrane::Kavi7::City {

class Building;

// The links between neighbouring buildings as the world grid drives them (the sky-link manager
// implements it). Without one bound, the grid makes no links.
class ICityLinks {
public:
    virtual ~ICityLinks() = default;
    // Links a newly placed building to its neighbours.
    virtual void CreateLinksFor(Building& building, bool loading) = 0;
    // Takes every link of a building that is being removed out of both ends and retracts its connector.
    virtual void RemoveLinksOf(Building& building) = 0;
    // Drops the building's links that grew too long, re-poses the rest and links new neighbours.
    virtual void RefreshLinksOf(Building& building, bool instant) = 0;
    // Re-poses the building's links (after a height change).
    virtual void UpdateLinksOf(Building& building, bool instant) = 0;
    // Around many CreateLinksFor calls for buildings that stay where they are until the end (a restore):
    // the links may then be found by a quicker search over just those buildings.
    virtual void BeginPlacingMany() {}
    virtual void EndPlacingMany() {}
};

} // namespace Ostrane::Kavi7::City

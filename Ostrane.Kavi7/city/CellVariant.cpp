/*
 * Builds and searches the variant's marker list. AddMarker can reallocate that list, so references
 * and spans taken before a call may dangle after it.
 */
#include "Ostrane.Kavi7/city/CellVariant.h"

#include <algorithm>

namespace Ostrane::Kavi7::City {

CellMarker& CellVariant::AddMarker(Engine::Vector3 localPosition, CellMarker::Settings settings) {
    return markerList.emplace_back(*this, localPosition, settings);
}

bool CellVariant::IsMarkerDrawing(const Engine::GameObject& object) const {
    return std::any_of(markerList.begin(), markerList.end(),
                       [&](const CellMarker& marker) { return marker.drawing() == &object; });
}

} // namespace Ostrane::Kavi7::City

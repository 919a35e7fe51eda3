#include "Ostrane.Kavi7/city/SkyLink.h"

#include "Ostrane.Kavi7/city/Building.h"

namespace Ostrane::Kavi7::City {

SkyLink::SkyLink(Building& first, Building& second) : first(&first), second(&second) {}

} // namespace Ostrane::Kavi7::City

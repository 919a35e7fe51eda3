#pragma once

#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::City {

// The root component of a part model: the catalog hands it out for placement. Its placement rules come
// with the part models.
class AttachSocket : public Engine::Behaviour {};

} // namespace Ostrane::Kavi7::City

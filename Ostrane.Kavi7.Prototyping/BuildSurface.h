#pragma once

#include "engine/scene/Behaviour.h"

namespace Ostrane::Kavi7::Prototyping {

// Marks an object that new blocks can be put on.
class BuildSurface final : public Engine::Behaviour {};

} // namespace Ostrane::Kavi7::Prototyping

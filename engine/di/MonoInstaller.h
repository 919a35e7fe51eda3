#pragma once

#include "engine/di/Installer.h"
#include "engine/scene/Behaviour.h"

namespace Engine {

// An installer that lives on a game object of a scene or prefab, so it can bind that object's
// components. Hand it to its context with AddInstaller.
class MonoInstaller : public Behaviour, public Installer {};

} // namespace Engine

#pragma once

namespace Engine {
class Component;
}

namespace Ostrane::Kavi7::City {

// What the world grid needs of the play session it belongs to (the session flow implements it).
class IWorldSession {
public:
    virtual ~IWorldSession() = default;
    // The city changed since it was last saved.
    virtual void SetUnsaved(bool value) = 0;
    // A module slot found an item the player may unlock: the session tracks and announces it.
    virtual void CreateTrackedObject(Engine::Component& slot) = 0;
};

} // namespace Ostrane::Kavi7::City

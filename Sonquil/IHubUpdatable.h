#pragma once

namespace Sonquil {

// Which of the hub's callbacks updates an object. Unused has sets but nothing drives it.
enum class HubUpdateKind { Late = 0, Fixed = 1, Frame = 2, Unused = 3, Slow = 4 };

inline constexpr int HubUpdateKindCount = 5;

// An object the hub updates. Late and frame calls get Time::deltaTime, fixed calls Time::fixedDeltaTime,
// slow calls the real seconds between the last two starts of the hub's slow walk.
class IHubUpdatable {
public:
    virtual ~IHubUpdatable() = default;
    virtual void HubLateUpdate(float dt) { static_cast<void>(dt); }
    virtual void HubFixedUpdate(float dt) { static_cast<void>(dt); }
    virtual void HubFrameUpdate(float dt) { static_cast<void>(dt); }
    virtual void HubSlowUpdate(float elapsed) { static_cast<void>(elapsed); }
};

} // namespace Sonquil

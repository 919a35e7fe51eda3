#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Collider;
class GameObject;
class MeshFilter;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::Camera {
class PlacementEffect;
}

namespace Ostrane::Kavi7::City {

class BuildingPart;

// The model axis that is turned onto the surface normal. Values past Forward exist in old content and
// are refused.
enum class SocketAxis { Up = 0, Forward = 1, Unused = 2 };
enum class HeightRule { Anywhere = 0, GroundOnly = 1, RaisedOnly = 2 };
enum class SurfaceRule { AnySurface = 0, FloorOrCeiling = 1, Wall = 2 };

// The root component of every part model: whether the part may stand on a surface the pointer hit and
// how it is turned there, what the model hides once built, and the part's placement effects. The
// placement tool and the catalog read it on the prefab's template; a placed part sets it up once.
class AttachSocket : public Engine::Behaviour {
public:
    // World height under which a hit counts as ground.
    static constexpr float GroundHeight = 0.01f;

    struct Settings {
        Engine::Ref<Engine::Transform> anchor;  // module slots place offered parts relative to it
        float modelValue = 3.f;                 // handed on by module slots as the offer's value
        Engine::Ref<Engine::MeshFilter> mesh;   // main mesh; its local rotation enters floor placement
        Engine::Ref<Engine::Collider> collider; // copied onto the part root when the part is built
        Engine::Ref<Engine::Transform> pivot;
        SocketAxis axis = SocketAxis::Up;
        HeightRule heightRule = HeightRule::Anywhere;
        SurfaceRule surfaceRule = SurfaceRule::AnySurface;
        float tolerance = 0.1f; // against |normal . up|
        std::vector<Engine::Ref<Engine::GameObject>> hiddenObjects;
        std::vector<Engine::Ref<Camera::PlacementEffect>> placementEffects;
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    // Whether the part may be placed on a surface with this normal at a hit of this world height, and
    // the rotation to place it with (identity when refused).
    [[nodiscard]] bool TryGetPlacement(Engine::Vector3 normal, float hitHeight, Engine::Quaternion& rotation) const;
    // Up or forward; throws Engine::ArgumentOutOfRangeException for any other axis value.
    [[nodiscard]] Engine::Vector3 GetAxis() const;
    [[nodiscard]] bool IsFloorNormal(Engine::Vector3 normal) const;
    [[nodiscard]] bool IsWallNormal(Engine::Vector3 normal) const;
    // The floor rotation without its tests: from the axis onto the normal, then the mesh's local turn.
    [[nodiscard]] Engine::Quaternion GetAlignedRotation(Engine::Vector3 normal) const;

    // Called once by the part as it builds its model: hides the auxiliary objects, seeds the game's random
    // generator from the part's id (so its options roll the same on every rebuild) and, for parts a
    // module slot created, plays the placement effects.
    void Setup(BuildingPart& owner);
    // The placement effects on the part, whoever created it.
    void PlayEffects(BuildingPart& owner);

    void Awake() override;

    [[nodiscard]] BuildingPart* part() const;
    // Cached when the model wakes.
    [[nodiscard]] Engine::Quaternion pivotRotation() const { return cachedPivotRotation; }
    [[nodiscard]] Engine::Vector3 extents() const { return cachedExtents; }

private:
    [[nodiscard]] Engine::Quaternion MeshLocalRotation() const;

    Settings config;
    Engine::Quaternion cachedPivotRotation = Engine::Quaternion::identity;
    Engine::Vector3 cachedExtents;
    Engine::Ref<BuildingPart> owningPart;
};

} // namespace Ostrane::Kavi7::City

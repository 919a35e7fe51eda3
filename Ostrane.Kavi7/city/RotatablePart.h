#pragma once

#include <array>

#include "Ostrane.Kavi7/city/IBuildingChild.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Transform;
}

namespace Ostrane::Kavi7::City {

// Lets a part be turned about the vertical axis. The yaw is kept in the part record's choices under
// the object's name, so two rotatable objects of one model with the same name share one angle. Main
// thread only.
class RotatablePart : public Engine::Behaviour, public IPartChild {
public:
    struct Settings {
        Engine::Ref<Engine::Transform> rotationSource; // its yaw is recorded when no angle is stored
        Engine::Ref<Engine::Transform> anchor;         // pivot position for the rotate tool
    };

    [[nodiscard]] const Settings& settings() const { return config; }
    void SetSettings(Settings value) { config = std::move(value); }

    // Restores a stored angle (turning the object) or stores the current yaw (turning nothing), and
    // follows the part's rotate requests.
    void Setup(BuildingPart& part) override;
    void OnPlaced(bool instant) override;
    void OnRemoved(bool instant) override;

    // Stores the angle (degrees) and turns the object's world rotation to it about the vertical axis.
    void SetRotation(float angle);
    [[nodiscard]] Engine::Quaternion GetRotation() const;
    [[nodiscard]] Engine::Vector3 GetPosition() const;
    // The larger of the part root collider's width and depth; 0 without a collider.
    [[nodiscard]] float GetSize() const;
    // The corners of the root collider's box at the pivot's height: (max x, max z), (min x, max z),
    // (min x, min z), (max x, min z).
    [[nodiscard]] std::array<Engine::Vector3, 4> GetFootprint() const;

    [[nodiscard]] bool rotating() const { return isRotating; }
    void SetRotating(bool value) { isRotating = value; }
    [[nodiscard]] BuildingPart* part() const;

private:
    void OnRotateRequested(float angle);
    [[nodiscard]] const Engine::Transform& Source() const;

    Settings config;
    Engine::Ref<BuildingPart> owner;
    bool isRotating = false;
    Engine::EventToken rotateToken;
};

} // namespace Ostrane::Kavi7::City

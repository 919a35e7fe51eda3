#pragma once

#include <memory>

#include "Ostran.Core/flow/CoroutineStateMachine.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Camera;
class GameObject;
class Prefab;
} // namespace Engine

namespace Ostrane::Kavi7::Prototyping {

class DragMarker;
class StackBlock;

// The sandbox's mouse play: hovering a build surface and clicking puts a new block there; hovering a
// block and pressing drags it, the mouse's height lifting it (within the block's lift range) and the
// wheel turning it. One state coroutine at a time: idle, over a surface, over a block, spawn, drag.
class BlockDragController final : public Ostran::Core::CoroutineStateMachine {
public:
    static constexpr float RotateSeconds = 0.1f;

    struct Settings {
        Engine::Ref<Engine::Camera> camera;
        Engine::Ref<DragMarker> marker;
        std::shared_ptr<Engine::Prefab> blockPrefab;
        float rotateSpeed = 1.0f; // degrees per scroll unit
        float liftSpeed = 1.0f;   // lift per screen height of mouse travel
    };
    Settings settings;

    void Start() override;

    // A ray from the camera through the mouse into every layer; a hit stores its point as the last hit
    // point and gives the object of the hit's transform.
    bool TryPickUnderPointer(Engine::GameObject*& picked);

    [[nodiscard]] Engine::GameObject* selection() const { return selected.get(); }
    [[nodiscard]] Engine::Vector3 lastHitPoint() const { return lastHit; }

private:
    [[nodiscard]] Engine::Coroutine Idle();
    [[nodiscard]] Engine::Coroutine OverSurface();
    [[nodiscard]] Engine::Coroutine OverBlock();
    [[nodiscard]] Engine::Coroutine Spawn();
    [[nodiscard]] Engine::Coroutine Drag();

    void SetMarkerMode(int mode) const;
    void PlaceMarker(Engine::Vector3 position, Engine::Quaternion rotation) const;
    void PlaceMarkerOnTop(Engine::GameObject& block) const;
    // False, after going back to idle, when the pointer left the selection.
    bool StillOverSelection();
    void RotateByScroll(Engine::GameObject& block);

    Engine::Ref<Engine::GameObject> selected;
    Engine::Vector3 lastHit;
    Engine::Tween rotation;
};

} // namespace Ostrane::Kavi7::Prototyping

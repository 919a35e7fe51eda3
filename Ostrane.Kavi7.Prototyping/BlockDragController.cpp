/*
 * Runs mouse building as a chain of coroutine states. Idle looks for something under the pointer,
 * a surface leads through Spawn to Drag, a block leads straight to Drag, and Drag returns to Idle
 * on release. A state hands over by calling SetState and then returning at once. The states share
 * the selected object and the last hit point, so whoever changes state must leave the selection
 * right for the next one.
 */
#include "Ostrane.Kavi7.Prototyping/BlockDragController.h"

#include "Ostrane.Kavi7.Prototyping/BuildSurface.h"
#include "Ostrane.Kavi7.Prototyping/DragMarker.h"
#include "Ostrane.Kavi7.Prototyping/StackBlock.h"
#include "engine/input/Mouse.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/YieldInstructions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"

namespace Ostrane::Kavi7::Prototyping {

namespace {

float MouseY() {
    return Engine::Mouse::current().position().ReadValue<Engine::Vector2>().y;
}

// The height of the block's collider bounds, zero without a collider.
float BlockHeight(const Engine::GameObject& block) {
    const auto* collider = block.GetComponent<Engine::Collider>();
    return collider != nullptr ? collider->bounds().size().y : 0.0f;
}

} // namespace

void BlockDragController::Start() {
    SetMarkerMode(static_cast<int>(DragMarkerMode::Idle));
    SetState(State(&BlockDragController::Idle, "Idle"));
}

bool BlockDragController::TryPickUnderPointer(Engine::GameObject*& picked) {
    picked = nullptr;
    const Engine::Camera* camera = settings.camera.get();
    if (camera == nullptr) {
        return false;
    }
    const Engine::Vector2 mouse = Engine::Mouse::current().position().ReadValue<Engine::Vector2>();
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Vector3(mouse.x, mouse.y, 0.0f)), hit)) {
        return false;
    }
    // Stored before the object is checked, so the idle marker follows the pointer over anything
    // the ray hits. A miss keeps the old point.
    lastHit = hit.point;
    if (Engine::Transform* transform = hit.transform()) {
        picked = &transform->gameObject();
    }
    return picked != nullptr;
}

void BlockDragController::SetMarkerMode(int mode) const {
    // The marker is optional; without one the states work the same.
    if (DragMarker* marker = settings.marker.get()) {
        marker->SetMode(mode);
    }
}

void BlockDragController::PlaceMarker(Engine::Vector3 position, Engine::Quaternion turn) const {
    if (DragMarker* marker = settings.marker.get()) {
        marker->transform().SetPositionAndRotation(position, turn);
    }
}

void BlockDragController::PlaceMarkerOnTop(Engine::GameObject& block) const {
    const Engine::Transform& at = block.transform();
    // Adds the full height, not half, which reaches the top of a block whose origin lies at its
    // base: y 0.5 with height 2 puts the marker at 2.5.
    PlaceMarker(at.position() + Engine::Vector3::up * BlockHeight(block), at.rotation());
}

Engine::Coroutine BlockDragController::Idle() {
    SetMarkerMode(static_cast<int>(DragMarkerMode::Idle));
    selected = {};
    for (;;) {
        // Placed before this frame's ray is cast, so the marker shows the point found by the
        // previous one.
        PlaceMarker(lastHit, Engine::Quaternion::identity);
        Engine::GameObject* picked = nullptr;
        if (TryPickUnderPointer(picked)) {
            // The surface is tested first, so an object with both components counts as a surface.
            if (picked->GetComponent<BuildSurface>() != nullptr) {
                selected = Engine::Ref<Engine::GameObject>(picked);
                SetState(State(&BlockDragController::OverSurface, "OverSurface"));
                co_return;
            }
            if (picked->GetComponent<StackBlock>() != nullptr) {
                selected = Engine::Ref<Engine::GameObject>(picked);
                SetState(State(&BlockDragController::OverBlock, "OverBlock"));
                co_return;
            }
        }
        // Every pass that stays in the state must wait for a frame here, or the loop would never
        // give control back.
        co_await Engine::NextFrame{};
    }
}

bool BlockDragController::StillOverSelection() {
    Engine::GameObject* picked = nullptr;
    // A successful pick is never null, so an empty selection also counts as having left. The pick
    // refreshes the last hit point, which OverSurface uses right after. Since the change to Idle
    // is already requested here, callers must only return.
    if (!TryPickUnderPointer(picked) || picked != selected.get()) {
        SetState(State(&BlockDragController::Idle, "Idle"));
        return false;
    }
    return true;
}

Engine::Coroutine BlockDragController::OverSurface() {
    SetMarkerMode(static_cast<int>(DragMarkerMode::OverSurface));
    for (;;) {
        if (!StillOverSelection()) {
            co_return;
        }
        PlaceMarker(lastHit, Engine::Quaternion::identity);
        if (Engine::Mouse::current().leftButton().wasPressedThisFrame()) {
            SetState(State(&BlockDragController::Spawn, "Spawn"));
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Coroutine BlockDragController::OverBlock() {
    SetMarkerMode(static_cast<int>(DragMarkerMode::OverBlock));
    // Placed once on entry, because this state does not move the block.
    if (Engine::GameObject* block = selected.get()) {
        PlaceMarkerOnTop(*block);
    }
    for (;;) {
        if (!StillOverSelection()) {
            co_return;
        }
        if (Engine::Mouse::current().leftButton().wasPressedThisFrame()) {
            SetState(State(&BlockDragController::Drag, "Drag"));
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Coroutine BlockDragController::Spawn() {
    if (settings.blockPrefab) {
        Engine::InstantiateOptions at;
        at.position = lastHit;
        at.rotation = Engine::Quaternion::identity;
        Engine::GameObject* block = Engine::Instantiate(*settings.blockPrefab, at);
        // Replaces the surface as the selection; otherwise Drag would move the surface. Drag
        // follows without a new click, so one press both places the block and starts lifting it.
        selected = Engine::Ref<Engine::GameObject>(block);
        SetState(State(&BlockDragController::Drag, "Drag"));
    } else {
        // Without a prefab there is nothing to place, so the click only leads back to Idle.
        SetState(State(&BlockDragController::Idle, "Idle"));
    }
    co_return;
}

Engine::Coroutine BlockDragController::Drag() {
    SetMarkerMode(static_cast<int>(DragMarkerMode::Dragging));
    Engine::GameObject* start = selected.get();
    if (start == nullptr) {
        SetState(State(&BlockDragController::Idle, "Idle"));
        co_return;
    }
    // The starting position and mouse height stay fixed for the whole drag. Each frame computes
    // the lift from them anew, so no error builds up and moving the mouse back brings the block
    // back.
    const Engine::Vector3 startPosition = start->transform().position();
    const Engine::Ref<StackBlock> stack(start->GetComponent<StackBlock>());
    const float startMouseY = MouseY();
    for (;;) {
        // Fetched again each frame, because the block may disappear while the coroutine waits.
        Engine::GameObject* block = selected.get();
        if (block == nullptr) {
            SetState(State(&BlockDragController::Idle, "Idle"));
            co_return;
        }
        RotateByScroll(*block);
        // Without a StackBlock the range is zero and the clamp below holds the block at y 0.
        const float maxLift = stack.get() != nullptr ? stack->maxLift : 0.0f;
        // A window of no height (none open) lifts nothing rather than dividing by zero.
        const int screenHeight = Engine::Screen::height();
        // The travel is a share of the screen height, so the feel does not depend on resolution:
        // 270 of 1080 pixels at lift speed 2 gives 0.25 * 2 = 0.5.
        const float lift =
            screenHeight > 0 ? (MouseY() - startMouseY) / static_cast<float>(screenHeight) * settings.liftSpeed : 0.0f;
        Engine::Vector3 position = startPosition + Engine::Vector3::up * lift;
        // The limits are world heights, not distances from the start: starting at 0.2 with a lift
        // of 0.5 and a maxLift of 0.6, the block stops at 0.6.
        position.y = Engine::Mathf::Clamp(position.y, 0.0f, maxLift);
        block->transform().SetPosition(position);
        PlaceMarkerOnTop(*block);
        // Comes after the move, so visibility is refreshed for this frame's height.
        if (StackBlock* blockStack = stack.get()) {
            blockStack->RefreshVisibility();
        }
        // Checked last, so the mouse movement of the release frame still counts.
        if (Engine::Mouse::current().leftButton().wasReleasedThisFrame()) {
            SetState(State(&BlockDragController::Idle, "Idle"));
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

void BlockDragController::RotateByScroll(Engine::GameObject& block) {
    const float scroll = Engine::Mouse::current().scroll().ReadValue<Engine::Vector2>().y;
    if (scroll == 0.0f) {
        return;
    }
    // The running turn is stopped first, or two tweens would drive the same rotation. The new
    // target starts from the yaw reached so far: 30 degrees with scroll 2 at speed 15 gives 60.
    // Pitch and roll are turned to zero.
    rotation.Kill();
    const float yaw = block.transform().eulerAngles().y + scroll * settings.rotateSpeed;
    rotation = Engine::DORotate(block.transform(), Engine::Vector3(0.0f, yaw, 0.0f), RotateSeconds)
                   .SetEase(Engine::Ease::InQuart);
}

} // namespace Ostrane::Kavi7::Prototyping

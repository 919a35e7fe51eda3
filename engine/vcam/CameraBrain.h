#pragma once

#include <optional>

#include "engine/core/Event.h"
#include "engine/core/HookToken.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/vcam/CameraState.h"

namespace Engine {

class Camera;
class VirtualCamera;

enum class CameraBlendStyle {
    Cut,       // the new camera's view at once
    EaseInOut, // slow start and end (smoothstep)
    Linear,
};

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float duration = 2.0f; // seconds; zero or less is a cut
};

// Drives the Camera on its game object from the virtual cameras. Every frame, after LateUpdate and the
// late tweens (so a rig moved there is seen in the same frame), it updates the candidate virtual
// cameras, makes the best one live (highest priority; the most recently activated among equals) and puts
// the camera at the live camera's pose and lens, or between the previous view and the live one while a
// blend runs. Without any candidate the camera is left as it is.
//
// Blends run on unscaled time by default: camera moves in menus must go on while the game is paused.
class CameraBrain final : public Behaviour {
public:
    struct Settings {
        CameraBlendDefinition defaultBlend;
        bool ignoreTimeScale = true;
    };

    [[nodiscard]] const CameraBlendDefinition& defaultBlend() const { return settings.defaultBlend; }
    void SetDefaultBlend(CameraBlendDefinition value) { settings.defaultBlend = value; }
    [[nodiscard]] bool ignoreTimeScale() const { return settings.ignoreTimeScale; }
    void SetIgnoreTimeScale(bool value) { settings.ignoreTimeScale = value; }

    // The live virtual camera (the one being blended to while a blend runs), or null.
    [[nodiscard]] VirtualCamera* ActiveVirtualCamera() const { return live.get(); }
    // Whether the camera shows this virtual camera: it is live, or a blend runs from it.
    [[nodiscard]] bool IsLive(const VirtualCamera& camera) const;
    [[nodiscard]] bool IsBlending() const { return blend.has_value(); }
    // Time fraction of the running blend, 0..1; 1 when none runs.
    [[nodiscard]] float BlendProgress() const;
    // What the brain last gave the camera.
    [[nodiscard]] const CameraState& CurrentState() const { return output; }

    // Raised when the live camera changes (incoming, outgoing; either may be null), after the camera was
    // set for that frame. The pointers are valid during the call only.
    Event<VirtualCamera*, VirtualCamera*>& LiveCameraChanged() { return liveChanged; }

    // Runs one brain update now with the given time step. The frame loop calls it; tests may too.
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

    Component* CloneInto(GameObject& target, CloneMap& map) const override;

private:
    struct Blend {
        Ref<VirtualCamera> from; // followed while it lives; `fromState` is its last view
        CameraState fromState;
        CameraBlendDefinition definition;
        float elapsed = 0.0f;
    };

    [[nodiscard]] static VirtualCamera* ChooseLive();
    void SwitchTo(VirtualCamera* incoming);
    CameraState Blended(const CameraState& target);
    void Apply(const CameraState& state);

    Settings settings;
    Ref<VirtualCamera> live;
    std::optional<Blend> blend;
    CameraState output;
    Event<VirtualCamera*, VirtualCamera*> liveChanged;
    HookToken frameHook;
};

} // namespace Engine

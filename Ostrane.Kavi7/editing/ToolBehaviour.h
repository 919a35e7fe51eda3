#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Camera;
class Mesh;
class MeshFilter;
class ShapeRenderer;
class Transform;
} // namespace Engine

namespace Ostrane::Kavi7::App {
class IAudioCuePlayer;
}

namespace Ostrane::Kavi7::Editing {

class IWindowStack;
class ToolHoverTracker;

// The conventions every editing tool follows, written once: the pointer ray, the camera-facing plane
// pick, the pop-in on attach, the gizmo colour on press and release, the click flash, cues, first-use
// signals, releasing a dispatcher's sub-tool and the ghost copy of a part model.
namespace ToolBehaviour {

inline constexpr float PopInScale = 0.75f;
inline constexpr float PopInSeconds = 0.15f;
inline constexpr float ColourSeconds = 0.25f;
inline constexpr float FlashSeconds = 0.25f;

// The ray from the tool's camera through the pointer position of the window stack.
[[nodiscard]] Engine::Ray PointerRay(const IWindowStack& windows, const Engine::Camera& camera);

struct PlanePick {
    bool hit = false;
    Engine::Vector3 point; // zero on a miss
    float distance = 0.0f; // along the ray; zero on a miss
};
// Where the ray meets the plane through `anchor` with `normal` (normalised; a normal shorter than 1e-5
// counts as zero, so nothing is hit). A ray parallel to the plane or meeting it behind its origin misses.
[[nodiscard]] PlanePick PickOnPlane(const Engine::Ray& ray, Engine::Vector3 anchor, Engine::Vector3 normal);

// A tool attaching to a new object: from three quarters of its size back to full size in 0.15 s on
// unscaled time, the tool's earlier tweens killed without completing; then its cue.
void PopIn(Engine::Transform& tool, App::IAudioCuePlayer* cues, std::string_view cue);

// Plays a cue when there is a player and a name.
void PlayCue(App::IAudioCuePlayer* cues, std::string_view cue);

// The gizmo colour of a tool: on press towards the highlight colour, on release back to white, 0.25 s on
// scaled time with the default ease. The previous colour tween is completed first, so a quick second
// press starts from the finished colour.
class GizmoColour {
public:
    using Getter = std::function<Engine::Color()>;
    using Setter = std::function<void(Engine::Color)>;
    GizmoColour(Getter getter, Setter setter) : getter(std::move(getter)), setter(std::move(setter)) {}

    void TweenTo(Engine::Color target);
    [[nodiscard]] const Engine::Tween& current() const { return tween; }

private:
    Getter getter;
    Setter setter;
    Engine::Tween tween;
};

// The click flash after a click tool's command: the previous flash completed, the release flag set, a
// flash to `flashColour` and back over 0.25 s (which sets the flag again when done), then the cue.
class ClickFlash {
public:
    ClickFlash(GizmoColour::Getter getter, GizmoColour::Setter setter)
        : getter(std::move(getter)), setter(std::move(setter)) {}
    // Flashes the colour of a shape; a shape destroyed first reads as white and takes no colour.
    static ClickFlash OnShape(Engine::ShapeRenderer* shape);

    // Call before the command runs.
    void CompletePrevious();
    void Flash(Engine::Color flashColour, bool& releaseFlag, App::IAudioCuePlayer* cues, std::string_view cue);
    [[nodiscard]] const Engine::Tween& current() const { return tween; }

private:
    GizmoColour::Getter getter;
    GizmoColour::Setter setter;
    Engine::Tween tween;
};

// A first-use signal: fired once per tool instance, at its first completed action.
template <class Signal>
class FirstUse {
public:
    void Fire(Engine::SignalBus* signals) {
        if (fired) {
            return;
        }
        fired = true;
        if (signals != nullptr) {
            (void)signals->TryFire(Signal{});
        }
    }
    [[nodiscard]] bool firedAlready() const { return fired; }

private:
    bool fired = false;
};

// Lets go of a dispatcher's sub-tool when it can release (it hears OnExit with no next target); a
// sub-tool that holds the pointer stays.
void ReleaseSubTool(ToolHoverTracker& tracker);

// Copies a part model's mesh and pose into a ghost: the model's shared mesh, local position = local
// rotation × local position, its world rotation and local scale. Without a model, logs an error and
// copies nothing.
void CopyGhost(const Engine::MeshFilter* model, Engine::MeshFilter& ghost);

} // namespace ToolBehaviour

} // namespace Ostrane::Kavi7::Editing

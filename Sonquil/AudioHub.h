#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHubSettings.h"
#include "Sonquil/DspScheduler.h"
#include "Sonquil/EventHistoryBuffer.h"
#include "Sonquil/HubGains.h"
#include "Sonquil/IHubUpdatable.h"
#include "Sonquil/PlayOptions.h"
#include "Sonquil/VoiceRegistry.h"
#include "engine/core/Ref.h"
#include "engine/scene/Behaviour.h"

namespace Engine {
class Camera;
class Transform;
} // namespace Engine

namespace Sonquil {

class AudioListenerRig;
class OverlayPanelHost;
class ParameterSet;
class ReverbZoneMixer;
class RoomAcousticsEstimator;
class AudioDebugOverlay;
class Sound;
class Voice;
class VoicePool;

// The audio library's one manager per run, on a scene object that survives scene loads. It owns the
// voice pool, the registry of playing voices, the DSP-clock scheduler, the event history and the bus
// gains, and updates the library's objects from its frame, late and fixed callbacks. Static entry points
// reach it through Instance(), which is null before Initialize and once the hub was destroyed. Main thread.
class AudioHub final : public Engine::Behaviour {
public:
    static constexpr const char* HubObjectName = "Audio Hub";
    // A non-looping play is refused when the DSP clock has stood still this many real seconds: no
    // output is running, so the sound would never be heard and its voice never freed.
    static constexpr float StalledClockSeconds = 1.0f;

    // Creates the hub; a second call warns and keeps the first hub and its settings.
    static AudioHub* Initialize(AudioHubSettings& settings);
    [[nodiscard]] static AudioHub* Instance();

    // Starts a leaf sound on a pooled voice, or refuses (null): no hub, a missing sound (with an error),
    // a stalled DSP clock (non-looping sounds only), the sound's voice limit, its cooldown, a full group or
    // one still in its interval (these two recorded in the history). A steal for
    // the voice limit fades the robbed voice out over half a second.
    static Voice* Play(Sound* sound, const PlayOptions& options = {});

    // Queues `item` for the update set of `kind` (1..4; anything else means Late). Applied just before
    // the kind next runs, so items may register and unregister from inside their own updates; the later
    // of two calls before that wins. False without a hub.
    static bool Register(int kind, IHubUpdatable* item);
    static bool Unregister(int kind, IHubUpdatable* item);
    // Drops `item` from every set at once, for an item that is going away: unlike Unregister it is not
    // called again, not even later in a run already under way.
    static void Forget(IHubUpdatable* item);

    // Clamped into 0..1; buses outside 0..5 are ignored. An error without a hub.
    static void SetBusVolume(AudioBus bus, float volume);
    // Null with an error without a hub or for a bus outside 0..5.
    [[nodiscard]] static GainValue* GetBus(AudioBus bus);
    // Shows or hides the debug overlay of the playing voices (made on first show). Nothing without a hub.
    static void SetOverlayShown(bool shown);
    // Adds one record to the history when the hub has an enabled one.
    static void RecordEvent(std::string message, const Engine::Object* sound, const Engine::Object* context);

    // Where the listener was after the last late update (it follows the camera when set to); the zero
    // vector, with an error, without a hub.
    [[nodiscard]] static Engine::Vector3 ListenerPosition();

    [[nodiscard]] HubGains& gains() { return hubGains; }
    [[nodiscard]] DspScheduler& scheduler() { return dspScheduler; }
    [[nodiscard]] VoiceRegistry& registry() { return voiceRegistry; }
    [[nodiscard]] VoicePool& pool() const { return *voicePool.get(); }
    [[nodiscard]] EventHistoryBuffer& history() { return *eventHistory; }
    // Null once the settings asset was destroyed.
    [[nodiscard]] AudioHubSettings* settings() const { return hubSettings.get(); }
    // The listener object's rig, the panel host on its child object, and the reverb driver the acoustics
    // settings chose (at most one of the two; none without acoustics settings). Null once destroyed.
    [[nodiscard]] AudioListenerRig* listenerRig() const { return rig.get(); }
    [[nodiscard]] OverlayPanelHost* panelHost() const { return panels.get(); }
    [[nodiscard]] ReverbZoneMixer* reverbMixer() const { return zoneMixer.get(); }
    [[nodiscard]] RoomAcousticsEstimator* roomAcoustics() const { return estimator.get(); }
    // The listener's body in the world (the player's avatar, say): reverb and acoustics zones react to
    // its collider. None until the game sets one.
    [[nodiscard]] Engine::Transform* listenerBody() const { return body.get(); }
    void SetListenerBody(Engine::Transform* value);
    // The camera override while it lives, else the main camera; null when there is neither.
    [[nodiscard]] Engine::Camera* camera() const;
    void SetCamera(Engine::Camera* value);
    // Where the camera's centre ray met the ground plane (through the origin, normal from the settings) at
    // the last frame update, also behind the camera; the zero vector before the first one.
    [[nodiscard]] Engine::Vector3 cameraGroundPoint() const { return groundPoint; }
    // What voices fall back to for parameters nothing else answers; starts as the settings'. Null once
    // destroyed.
    [[nodiscard]] ParameterSet* globalParameters() const { return parameterSet.get(); }
    void SetGlobalParameters(ParameterSet* value);
    // True while the DSP clock has moved within the last StalledClockSeconds of real time.
    [[nodiscard]] bool IsDspClockAdvancing();

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    struct UpdateSet {
        std::vector<IHubUpdatable*> active; // in registration order, so ties resolve the same every run
        std::vector<IHubUpdatable*> pendingAdd;
        std::vector<IHubUpdatable*> pendingRemove;
    };

    static int KindIndex(int kind);
    void Flush(int kind);
    void RunSet(int kind, float dt);
    void SlowWalk();
    void SampleDspClock();
    void UpdateGroundPoint();
    bool AdmitForVoiceLimit(Sound& sound, const PlayOptions& options);
    void CreateListener(const AudioHubSettings& settings);
    static bool AdmitForGroups(const Sound& sound, const PlayOptions& options);

    HubGains hubGains;
    DspScheduler dspScheduler;
    VoiceRegistry voiceRegistry;
    std::unique_ptr<EventHistoryBuffer> eventHistory;
    Engine::Ref<VoicePool> voicePool;
    Engine::Ref<AudioDebugOverlay> overlay;
    Engine::Ref<AudioHubSettings> hubSettings;
    std::array<UpdateSet, HubUpdateKindCount> sets;
    std::vector<Engine::Ref<Voice>> focusPaused;
    // Slow walk over the Slow set: a share of the items per late update.
    std::size_t walkCursor = 0;
    int walkQuota = 0;
    float walkStartTime = 0.0f;
    float walkElapsed = 0.0f;
    float slowWalkTimer = 1.0f;
    int estimatedFrameRate = 30;
    Engine::Ref<AudioListenerRig> rig;
    Engine::Ref<OverlayPanelHost> panels;
    Engine::Ref<ReverbZoneMixer> zoneMixer;
    Engine::Ref<RoomAcousticsEstimator> estimator;
    Engine::Ref<Engine::Transform> body;
    Engine::Ref<Engine::Camera> cameraOverride;
    Engine::Vector3 listenerPosition;
    Engine::Vector3 groundPoint;
    Engine::Ref<ParameterSet> parameterSet;
    // The last DSP clock reading that differed from the one before, and when (real seconds) it came.
    double lastDspTime = 0.0;
    float lastDspChange = 0.0f;
};

} // namespace Sonquil

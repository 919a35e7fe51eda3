/*
 * Runs the single audio hub, which updates registered items by kind, keeps the listener position
 * and decides whether a sound may start. Initialize comes first, as the static calls find the hub
 * through Instance() and otherwise log an error or do nothing. Registration only queues changes,
 * and Flush applies them before a set runs. Update handles frame items, reverb and clip memory,
 * while LateUpdate moves the listener before late items, the slow walk and source sorting. Play
 * checks the clock, voice limit, cooldown and groups before it takes a voice from the pool.
 */
#include "Sonquil/AudioHub.h"

#include <algorithm>
#include <cmath>

#include "Sonquil/AcousticsSettings.h"
#include "Sonquil/AudioDebugOverlay.h"
#include "Sonquil/AudioListenerRig.h"
#include "Sonquil/OverlayPanelHost.h"
#include "Sonquil/ParameterSet.h"
#include "Sonquil/ReverbZoneMixer.h"
#include "Sonquil/RoomAcousticsEstimator.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundBank.h"
#include "Sonquil/SoundGroup.h"
#include "Sonquil/Voice.h"
#include "Sonquil/VoicePool.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Debug.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneRegistry.h"
#include "engine/scene/Transform.h"

namespace Sonquil {

namespace {

// Held through a Ref, so Instance() reads null once the hub is destroyed and a new Initialize can
// create another.
Engine::Ref<AudioHub>& InstanceRef() {
    static Engine::Ref<AudioHub> instance;
    return instance;
}

std::string NameOf(const Engine::Object* object) {
    return Engine::IsAlive(object) ? object->name() : std::string("(none)");
}

void Erase(std::vector<IHubUpdatable*>& items, IHubUpdatable* item) {
    std::erase(items, item);
}

void Insert(std::vector<IHubUpdatable*>& items, IHubUpdatable* item) {
    if (std::find(items.begin(), items.end(), item) == items.end()) {
        items.push_back(item);
    }
}

} // namespace

AudioHub* AudioHub::Instance() {
    return InstanceRef().get();
}

AudioHub* AudioHub::Initialize(AudioHubSettings& settings) {
    if (AudioHub* existing = Instance()) {
        Engine::Debug::LogWarning("The audio hub is already running; the new settings are ignored", existing);
        return existing;
    }
    settings.Validate();
    Engine::GameObject* object = Engine::GameObject::Create(HubObjectName);
    Engine::DontDestroyOnLoad(object);
    auto* hub = object->AddComponent<AudioHub>();
    // Set before the rest of the setup because RecordEvent below reaches the hub through
    // Instance().
    InstanceRef() = hub;
    hub->walkStartTime = Engine::Time::realtimeSinceStartup();
    hub->lastDspTime = Engine::AudioSettings::dspTime();
    // Starting from the current time makes the audio clock count as advancing until
    // StalledClockSeconds have passed without a new reading.
    hub->lastDspChange = hub->walkStartTime;
    // A capacity of 0 or less becomes 1. The buffer has to exist before the first RecordEvent,
    // which drops events without one.
    hub->eventHistory = std::make_unique<EventHistoryBuffer>(std::max(settings.historyCapacity, 1));
    RecordEvent("Audio hub started", nullptr, nullptr);
    hub->hubSettings = &settings;
    hub->parameterSet = settings.globalParameters;

    Engine::GameObject* poolObject = Engine::GameObject::Create("Voice Pool", &object->transform());
    hub->voicePool = poolObject->AddComponent<VoicePool>();
    Engine::GameObject* voices = Engine::GameObject::Create("Voices", &poolObject->transform());
    Engine::GameObject* sources = Engine::GameObject::Create("Sources", &poolObject->transform());
    hub->voiceRegistry.EnableClipUnloading();
    hub->voicePool->Initialize(settings.sourcePrefab.get(), settings.sourceCount, sources->transform(),
                               settings.voiceCount, voices->transform());
    if (SoundBank* bank = settings.bank.get()) {
        bank->Load();
    }
    hub->CreateListener(settings);
    Engine::GameObject* panelObject = Engine::GameObject::Create("Audio Panels", &object->transform());
    hub->panels = panelObject->AddComponent<OverlayPanelHost>();
    return hub;
}

// Uses a copy of the prefab, or a bare object when there is none. At most one reverb driver is
// added: the zone mixer with useReverbZones, otherwise the estimator. Without acoustics settings
// both references stay null, and Update skips both steps.
void AudioHub::CreateListener(const AudioHubSettings& settings) {
    // A child of the hub: it survives scene loads with it and goes with it.
    Engine::Transform& hubTransform = transform();
    Engine::GameObject* listener = nullptr;
    if (const Engine::GameObject* prefab = settings.listenerRigPrefab.get()) {
        listener = Engine::Instantiate(*prefab, {.parent = &hubTransform});
    }
    if (listener == nullptr) {
        listener = Engine::GameObject::Create("Audio Listener", &hubTransform);
    }
    listener->SetName("Audio Listener");
    rig = listener->GetOrAddComponent<AudioListenerRig>();
    rig->Initialize(settings.listenerFollowsCamera);
    // Gives ListenerPosition() a real value before the first LateUpdate.
    listenerPosition = listener->transform().position();
    if (const AcousticsSettings* acoustics = settings.acoustics.get()) {
        if (acoustics->useReverbZones) {
            zoneMixer = listener->AddComponent<ReverbZoneMixer>();
            zoneMixer->SetMixer(acoustics->mixer);
        } else {
            estimator = listener->AddComponent<RoomAcousticsEstimator>();
            estimator->Initialize(*acoustics);
        }
    }
}

// Returns the position stored by the last LateUpdate, so a caller running earlier in the frame
// gets the previous frame's position.
Engine::Vector3 AudioHub::ListenerPosition() {
    const AudioHub* hub = Instance();
    if (hub == nullptr) {
        Engine::Debug::LogError("No audio hub: there is no listener position yet");
        return Engine::Vector3::zero;
    }
    return hub->listenerPosition;
}

void AudioHub::SetListenerBody(Engine::Transform* value) {
    body = value;
}

void AudioHub::SetCamera(Engine::Camera* value) {
    cameraOverride = value;
}

Engine::Camera* AudioHub::camera() const {
    if (Engine::Camera* own = cameraOverride.get()) {
        return own;
    }
    return Engine::Camera::main();
}

// Kinds 1 to 4 keep their own slot and all others share slot 0; both -1 and 7 give 0.
int AudioHub::KindIndex(int kind) {
    return kind >= 1 && kind <= 4 ? kind : 0;
}

// Queues the item for the next Flush and withdraws a removal still queued for it, so the last
// request before a flush wins. The result says whether a removal was withdrawn, not whether
// registering worked: a first registration returns false.
bool AudioHub::Register(int kind, IHubUpdatable* item) {
    AudioHub* hub = Instance();
    if (hub == nullptr || item == nullptr) {
        return false;
    }
    UpdateSet& set = hub->sets[static_cast<std::size_t>(KindIndex(kind))];
    Insert(set.pendingAdd, item);
    const bool cancelled =
        std::find(set.pendingRemove.begin(), set.pendingRemove.end(), item) != set.pendingRemove.end();
    Erase(set.pendingRemove, item);
    return cancelled;
}

// Mirrors Register, with true meaning that a queued addition was withdrawn. An active item keeps
// receiving updates until the next Flush of its kind, so an item about to be destroyed needs
// Forget, which takes effect at once.
bool AudioHub::Unregister(int kind, IHubUpdatable* item) {
    AudioHub* hub = Instance();
    if (hub == nullptr || item == nullptr) {
        return false;
    }
    UpdateSet& set = hub->sets[static_cast<std::size_t>(KindIndex(kind))];
    Insert(set.pendingRemove, item);
    const bool cancelled = std::find(set.pendingAdd.begin(), set.pendingAdd.end(), item) != set.pendingAdd.end();
    Erase(set.pendingAdd, item);
    return cancelled;
}

// Searches every set because the caller gives no kind, and clears the pending lists too, so a
// later Flush cannot bring the pointer back.
void AudioHub::Forget(IHubUpdatable* item) {
    AudioHub* hub = Instance();
    if (hub == nullptr || item == nullptr) {
        return;
    }
    for (UpdateSet& set : hub->sets) {
        // Nulled rather than erased: a run or a slow walk over the list may be under way.
        std::replace(set.active.begin(), set.active.end(), item, static_cast<IHubUpdatable*>(nullptr));
        Erase(set.pendingAdd, item);
        Erase(set.pendingRemove, item);
    }
}

// Applies the queued changes: nulls left by Forget go first, then removals, then additions at the
// end of the list, skipping items already there. It shifts or reallocates the active list, so it
// must not run while that list is being walked.
void AudioHub::Flush(int kind) {
    UpdateSet& set = sets[static_cast<std::size_t>(kind)];
    Erase(set.active, nullptr);
    for (IHubUpdatable* item : set.pendingRemove) {
        Erase(set.active, item);
    }
    set.pendingRemove.clear();
    for (IHubUpdatable* item : set.pendingAdd) {
        Insert(set.active, item);
    }
    set.pendingAdd.clear();
}

void AudioHub::RunSet(int kind, float dt) {
    Flush(kind);
    // Registration only touches the pending lists, so the active list holds still while it runs; an item
    // forgotten meanwhile leaves a null in its place.
    for (IHubUpdatable* item : sets[static_cast<std::size_t>(kind)].active) {
        if (item == nullptr) {
            continue;
        }
        switch (static_cast<HubUpdateKind>(kind)) {
        case HubUpdateKind::Late:
            item->HubLateUpdate(dt);
            break;
        case HubUpdateKind::Fixed:
            item->HubFixedUpdate(dt);
            break;
        case HubUpdateKind::Frame:
            item->HubFrameUpdate(dt);
            break;
        default:
            break;
        }
    }
}

// Remembers the real time at which the audio clock last showed a new value; an equal reading
// leaves that mark alone.
void AudioHub::SampleDspClock() {
    const double now = Engine::AudioSettings::dspTime();
    if (now != lastDspTime) {
        lastDspTime = now;
        lastDspChange = Engine::Time::realtimeSinceStartup();
    }
}

// Samples first, so a clock that has moved since the last Update counts as advancing even after a
// long frame.
bool AudioHub::IsDspClockAdvancing() {
    SampleDspClock();
    return Engine::Time::realtimeSinceStartup() - lastDspChange < StalledClockSeconds;
}

void AudioHub::Update() {
    RunSet(static_cast<int>(HubUpdateKind::Frame), Engine::Time::deltaTime());
    if (RoomAcousticsEstimator* room = estimator.get()) {
        room->ApplyToMixer();
    }
    if (ReverbZoneMixer* zones = zoneMixer.get()) {
        zones->UpdateMix();
    }
    UpdateGroundPoint();
    voiceRegistry.UpdateClipMemory(Engine::Time::deltaTime(), Engine::Time::timeScale());
    dspScheduler.Dispatch(DspSchedulerEventType::FrameUpdate);
    SampleDspClock();
}

void AudioHub::SetGlobalParameters(ParameterSet* value) {
    parameterSet = value;
}

// Finds where the centre of the view meets a plane through the world origin. With an upward
// normal, a ray starting at height 10 and pointing straight down gives distance 10 and a point at
// height 0. Without a camera the previous point stays.
void AudioHub::UpdateGroundPoint() {
    const Engine::Camera* view = camera();
    if (view == nullptr) {
        return;
    }
    const AudioHubSettings* current = hubSettings.get();
    const Engine::Vector3 normal = current != nullptr ? current->groundNormal : Engine::Vector3::up;
    const Engine::Ray ray = view->ViewportPointToRay({0.5f, 0.5f, 0.0f});
    float distance = 0.0f;
    // The distance counts even for a ground behind the camera, which a camera looking up still has.
    static_cast<void>(Engine::Plane(normal, 0.0f).Raycast(ray, distance));
    groundPoint = ray.GetPoint(distance);
}

void AudioHub::LateUpdate() {
    // The listener moves first, so late items and the slow walk read this frame's position.
    if (AudioListenerRig* listener = rig.get()) {
        listener->Follow();
        listenerPosition = listener->transform().position();
    }
    RunSet(static_cast<int>(HubUpdateKind::Late), Engine::Time::deltaTime());
    SlowWalk();
    if (VoicePool* pool = voicePool.get()) {
        pool->SortSources();
    }
    dspScheduler.Dispatch(DspSchedulerEventType::LateUpdate);
}

void AudioHub::FixedUpdate() {
    RunSet(static_cast<int>(HubUpdateKind::Fixed), Engine::Time::fixedDeltaTime());
    dspScheduler.Dispatch(DspSchedulerEventType::FixedUpdate);
}

// Visits the slow set a few items per frame, then counts down one second before the next pass.
// Queued changes are applied only during that countdown, so an item registered during a pass waits
// for the next one, and an unregistered item may still be visited until the pass ends.
void AudioHub::SlowWalk() {
    constexpr int Slow = static_cast<int>(HubUpdateKind::Slow);
    if (slowWalkTimer > 0.0f) {
        Flush(Slow); // never while a walk runs: the cursor walks the active list
        slowWalkTimer -= Engine::Time::deltaTime();
        if (slowWalkTimer <= 0.0f) {
            walkCursor = 0;
            const float smooth = Engine::Time::smoothDeltaTime();
            // A smoothed frame time of 0.02 s gives 50 frames per second; 0.1 s would give 10 and
            // is raised to 30, as is a time of 0.
            estimatedFrameRate = std::max(30, smooth > 0.0f ? static_cast<int>(1.0f / smooth) : 30);
            // Rounding up lets the pass finish within about a second: 100 items at 50 frames per
            // second make 2 per frame, while 101 make 3. The quota stays fixed for the whole pass.
            walkQuota = static_cast<int>(
                std::ceil(static_cast<float>(sets[Slow].active.size()) / static_cast<float>(estimatedFrameRate)));
            const float now = Engine::Time::realtimeSinceStartup();
            // Measured from the start of one pass to the start of the next, so it includes the
            // countdown. Starts at 10.0 s and 11.8 s hand every item of the second pass 1.8 s.
            walkElapsed = now - walkStartTime;
            walkStartTime = now;
        }
    }
    if (slowWalkTimer > 0.0f) {
        return;
    }
    // An empty set gives a quota of 0, so the countdown simply starts again.
    if (walkQuota < 1) {
        slowWalkTimer = 1.0f;
        return;
    }
    const std::vector<IHubUpdatable*>& items = sets[Slow].active;
    for (int i = 0; i < walkQuota; ++i) {
        // The end is noticed on the first step past the last item. With 100 items and a quota of
        // 2, frame 50 visits the last pair and frame 51 starts the countdown.
        if (walkCursor >= items.size()) {
            slowWalkTimer = 1.0f;
            return;
        }
        // The cursor moves before the null check, so an empty slot uses up one step of the quota
        // and cannot hold up the walk.
        IHubUpdatable* item = items[walkCursor++];
        if (item == nullptr) {
            continue; // forgotten during the walk
        }
        // Engine objects that are no longer alive are skipped; an item that is not an engine
        // object has no such state and is always updated.
        const auto* component = dynamic_cast<const Engine::Object*>(item);
        if (component == nullptr || component->IsAlive()) {
            item->HubSlowUpdate(walkElapsed);
        }
    }
}

// Applies the settings' focus mode: the focus gain switches between 1 and 0, or playing voices are
// paused and later resumed. Without settings the change is only recorded.
void AudioHub::OnApplicationFocus(bool hasFocus) {
    const AudioHubSettings* settings = hubSettings.get();
    const FocusMode mode = settings != nullptr ? settings->focusMode : FocusMode::None;
    if (mode == FocusMode::FocusGain) {
        hubGains.focus().SetCurrent(hasFocus ? 1.0f : 0.0f);
    } else if (mode == FocusMode::PauseVoices && voicePool) {
        if (!hasFocus) {
            for (const auto& ref : voicePool->activeVoices()) {
                // Only voices playing at this moment are paused and remembered, so one that was
                // already paused is not started when focus returns.
                if (Voice* voice = ref.get(); voice != nullptr && voice->IsPlaying()) {
                    voice->Pause(false);
                    focusPaused.push_back(ref);
                }
            }
        } else {
            for (auto it = focusPaused.rbegin(); it != focusPaused.rend(); ++it) {
                // A voice that has gone away or left the waiting state since the pause is left as
                // it is.
                if (Voice* voice = it->get(); voice != nullptr && voice->state() == VoiceState::Waiting) {
                    voice->Resume();
                }
            }
            focusPaused.clear();
        }
    }
    RecordEvent(hasFocus ? "Focus gained" : "Focus lost", nullptr, this);
}

void AudioHub::OnDestroy() {
    // The sets hold plain pointers, so clearing them destroys no item.
    for (UpdateSet& set : sets) {
        set = {};
    }
    // Straight to the registry: Instance() already reads this hub as gone.
    const AudioHubSettings* settings = hubSettings.get();
    if (const SoundBank* bank = settings != nullptr ? settings->bank.get() : nullptr) {
        voiceRegistry.UnloadClips(bank->clips());
    }
}

void AudioHub::SetBusVolume(AudioBus bus, float volume) {
    AudioHub* hub = Instance();
    if (hub == nullptr) {
        Engine::Debug::LogError("No audio hub: bus " + std::to_string(static_cast<int>(bus)) + " volume " +
                                std::to_string(volume) + " is lost");
        return;
    }
    hub->hubGains.SetBusVolume(bus, volume);
}

GainValue* AudioHub::GetBus(AudioBus bus) {
    AudioHub* hub = Instance();
    if (hub == nullptr) {
        Engine::Debug::LogError("No audio hub: there are no bus gains yet");
        return nullptr;
    }
    return hub->hubGains.GetBus(bus);
}

void AudioHub::SetOverlayShown(bool shown) {
    AudioHub* hub = Instance();
    if (hub == nullptr) {
        return;
    }
    // The overlay component is created on the first show; hiding it before then does nothing.
    if (!hub->overlay && shown) {
        hub->overlay = hub->gameObject().AddComponent<AudioDebugOverlay>();
    }
    if (AudioDebugOverlay* o = hub->overlay.get()) {
        o->SetShown(shown);
    }
}

void AudioHub::RecordEvent(std::string message, const Engine::Object* sound, const Engine::Object* context) {
    AudioHub* hub = Instance();
    if (hub == nullptr || !hub->eventHistory || !hub->eventHistory->Enabled()) {
        return;
    }
    EventRecord record;
    record.message = std::move(message);
    // Uses the audio clock, like the cooldown and group checks, so recorded times can be compared
    // with theirs.
    record.time = static_cast<float>(Engine::AudioSettings::dspTime());
    record.frame = Engine::Time::frameCount();
    record.sound = const_cast<Engine::Object*>(sound);
    record.context = const_cast<Engine::Object*>(context);
    record.contextName = ContextNameOf(context);
    hub->eventHistory->Add(std::move(record));
}

// Decides whether a sound may start under its own voice limit, stopping one of its voices if the
// steal mode allows it. A limit of 0 or less means no limit. With a limit of 3, a third voice
// passes freely and a fourth depends on the mode; modes other than Quietest and Oldest refuse it.
bool AudioHub::AdmitForVoiceLimit(Sound& sound, const PlayOptions& options) {
    std::vector<Voice*> voices;
    if (sound.voiceLimit <= 0 || voiceRegistry.CountVoices(sound, &voices) < sound.voiceLimit) {
        return true;
    }
    const auto mode = static_cast<StealMode>(sound.stealMode);
    if (mode != StealMode::Quietest && mode != StealMode::Oldest) {
        return false;
    }
    Voice* candidate = nullptr;
    for (Voice* voice : voices) {
        // A voice already fading out is on its way to ending, so stopping it would make no further
        // room.
        if (voice->IsFadingOut()) {
            continue;
        }
        // The comparison is strict, so between equal voices the first one listed is kept as the
        // candidate.
        const bool better =
            candidate == nullptr || (mode == StealMode::Quietest ? voice->volume() < candidate->volume()
                                                                 : voice->startTime() < candidate->startTime());
        if (better) {
            candidate = voice;
        }
    }
    if (mode == StealMode::Quietest) {
        Voice* probe = voicePool ? voicePool->probeVoice() : nullptr;
        const float estimate = probe != nullptr ? probe->EstimateStartVolume(sound, options) : 1.0f;
        // The new sound must be strictly louder than the quietest voice: an estimate of 0.5
        // against 0.3 takes its place, 0.3 against 0.3 is refused. If all voices are fading out,
        // this mode refuses, while Oldest admits the sound without stopping anything.
        if (candidate == nullptr || !(estimate > candidate->volume())) {
            return false;
        }
    }
    if (candidate != nullptr) {
        candidate->Stop(0.5f);
    }
    return true;
}

// Every living group of the sound must agree, and the first refusal ends the check and is
// recorded. A maxVoices or minInterval of 0 or less turns that test off. Nothing is reserved here.
bool AudioHub::AdmitForGroups(const Sound& sound, const PlayOptions& options) {
    const double now = Engine::AudioSettings::dspTime();
    for (const auto& ref : sound.groups) {
        const SoundGroup* group = ref.get();
        if (group == nullptr) {
            continue;
        }
        if (group->maxVoices > 0 && group->voiceCount() >= group->maxVoices) {
            RecordEvent("Group " + group->name() + " is full at " + std::to_string(group->maxVoices) + " voices",
                        &sound, options.owner.get());
            return false;
        }
        if (group->minInterval > 0.0f && !group->IntervalPassed(now)) {
            RecordEvent("Group " + group->name() + " started " + std::to_string(now - group->lastStart()) +
                            " s ago, under its interval of " + std::to_string(group->minInterval) + " s",
                        &sound, options.owner.get());
            return false;
        }
    }
    return true;
}

// Returns the started voice, or null whenever a check refuses or the start fails, so callers must
// expect null. The checks run in a fixed order and the pool is asked last, so a refused sound
// takes no voice from it.
Voice* AudioHub::Play(Sound* sound, const PlayOptions& options) {
    AudioHub* hub = Instance();
    if (hub == nullptr) {
        Engine::Debug::LogError("No audio hub: cannot play " + NameOf(sound) + " for " + NameOf(options.owner.get()));
        return nullptr;
    }
    if (!Engine::IsAlive(sound)) {
        Engine::Debug::LogError("Cannot play a missing sound for " + NameOf(options.owner.get()), hub);
        return nullptr;
    }
    // While the audio clock stands still, a sound that does not loop is dropped, not kept for
    // later; looping sounds still go on to the other checks.
    if (!sound->loop && !hub->IsDspClockAdvancing()) {
        return nullptr;
    }
    if (!hub->AdmitForVoiceLimit(*sound, options)) {
        return nullptr;
    }
    if (sound->cooldown > 0.0f &&
        !hub->voiceRegistry.CooldownPassed(*sound, static_cast<float>(Engine::AudioSettings::dspTime()))) {
        return nullptr;
    }
    if (!AdmitForGroups(*sound, options)) {
        return nullptr;
    }
    // Works on a copy because the caller's options are const. A sound without an owner is given to
    // the hub, while the failure message below still names the caller's original owner.
    PlayOptions effective = options;
    if (!effective.owner) {
        effective.owner = hub;
    }
    Voice* voice = hub->pool().GetVoice();
    if (voice != nullptr && voice->Setup(*sound, effective)) {
        return voice;
    }
    Engine::Debug::Log("Sound " + NameOf(sound) + " for " + NameOf(options.owner.get()) + " did not start", hub);
    // A voice whose Setup failed was already taken from the pool and has to go back; a null voice
    // means the pool supplied none.
    if (voice != nullptr) {
        hub->pool().ReturnVoice(*voice);
    }
    return nullptr;
}

} // namespace Sonquil

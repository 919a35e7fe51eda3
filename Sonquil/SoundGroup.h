#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sonquil/GainValue.h"
#include "Sonquil/IHubUpdatable.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Sonquil {

class Voice;

// Limits and balances the voices of several sounds together: a voice count and a minimum interval
// between starts that refuse plays, a group volume, and a cap on the summed level of the group's audible
// voices that pulls them all down together. An authored asset with run-time state. Main thread.
class SoundGroup final : public Engine::Object, public IHubUpdatable {
public:
    // How fast (per second) the cap gain follows its target.
    static constexpr float CapRate = 5.0f;

    explicit SoundGroup(std::string name = "SoundGroup");

    float volumeCap = -1.0f;    // summed level of the audible voices; 0 or less: off
    float initialVolume = 1.0f; // the group volume after Prepare, clamped into 0..1
    int maxVoices = 0;          // plays are refused while the group holds this many; 0: no limit
    float minInterval = 0.0f;   // DSP seconds since the group's last start before another; 0: none

    // Forgets the voices and makes the gains afresh from the authored values; run when the asset is
    // enabled (at load, and again after its fields were authored in code).
    void Prepare();

    // The group counts `voice` until it finishes, updating the cap meanwhile; the request's DSP time is
    // the group's last start. Nothing for a dead voice or without a hub.
    void AddVoice(Voice& voice);
    void RemoveVoice(const Voice& voice);
    // Strictly more than the minimum interval passed since the last start. A group that never started
    // has no interval to wait out (the DSP clock starts at 0, so counting from 0 would refuse every play
    // of the first seconds of a run).
    [[nodiscard]] bool IntervalPassed(double now) const { return !started || now - lastStartTime > minInterval; }

    [[nodiscard]] GainValue& volumeGain() const { return *volume; }
    [[nodiscard]] GainValue& capGain() const { return *cap; }
    [[nodiscard]] int voiceCount() const;
    [[nodiscard]] double lastStart() const { return lastStartTime; }
    void SetLastStart(double dspTime) {
        lastStartTime = dspTime;
        started = true;
    }
    [[nodiscard]] bool prepared() const { return isPrepared; }

    // The cap: with two or more audible voices whose summed level exceeds the cap, moves the cap gain
    // toward the factor that brings the sum to the cap; otherwise back toward 1.
    void HubFrameUpdate(float dt) override;

private:
    std::unique_ptr<GainValue> volume;
    std::unique_ptr<GainValue> cap;
    std::vector<Engine::Ref<Voice>> voices;
    double lastStartTime = 0.0;
    bool started = false;
    bool isPrepared = false;
};

} // namespace Sonquil

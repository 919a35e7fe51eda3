#pragma once

#include <string>
#include <vector>

#include "Sonquil/PlayOptions.h"
#include "Sonquil/SoundAssetBase.h"
#include "engine/core/Ref.h"

namespace Sonquil {

class Voice;

// A list of sounds of which each play picks one at random, avoiding the one picked last, and plays it
// with a random volume and pitch. The container limits, steals and cools down its own voices on top of
// what each sound does. Main thread.
class SoundListContainer : public SoundAssetBase, public ISoundSource {
public:
    // Draws made to avoid repeating the last pick; the fifth stands even when it repeats.
    static constexpr int RepeatDraws = 5;
    // How long a voice robbed for the container's limit fades out.
    static constexpr float StealFadeSeconds = 0.5f;

    explicit SoundListContainer(std::string name = "SoundList") : SoundAssetBase(std::move(name)) {}

    float minVolume = 1.0f;
    float maxVolume = 1.0f;
    float minPitch = 1.0f;
    float maxPitch = 1.0f;
    int voiceLimit = 0;        // live voices of all items together; 0: no limit
    int stealMode = 0;         // as a sound's StealMode
    float cooldown = 0.0f;     // minimum DSP seconds between two starts of any item; 0: none
    float defaultDelay = 0.0f; // used when a play passes a delay of 0 or less
    std::vector<Engine::Ref<Sound>> items;

    // The next item: null for an empty list; the only item without a draw; otherwise a random one that
    // differs from the last pick when five draws allow. A destroyed item is returned with an error (the
    // caller's liveness test then plays nothing).
    [[nodiscard]] Sound* GetPlayable() override { return ChooseNext(); }
    [[nodiscard]] Sound* ChooseNext();
    [[nodiscard]] std::vector<Sound*> GetLeafSounds() override;
    [[nodiscard]] bool Contains(const SoundAssetBase* other) const override;
    [[nodiscard]] int lastIndex() const { return lastPick; }

    // Plays one item through the hub, after the container's own limit (with its steal mode) and
    // cooldown. The delay is the item's default delay plus the play's (or, for 0 or less, the
    // container's); the volume is a random mix value within the bounds, the pitch a random override
    // (0.1..3) unless it comes out 1. Null when refused.
    static Voice* PlayLeaf(SoundListContainer& container, PlayOptions options);

    // The authoring check: volumes rounded to 2 places into 0..1, pitches to 2 places into 0.1..3, and a
    // minimum above its maximum brought down to it.
    void Validate();
    // Enabling the asset forgets the last pick.
    void OnEnable() { lastPick = -1; }

protected:
    void CollectLeaves(std::vector<Sound*>& out) override;

private:
    bool AdmitForLimit(const PlayOptions& options);
    int lastPick = -1;
};

} // namespace Sonquil

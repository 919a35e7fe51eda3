#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Sonquil/PlayOptions.h"
#include "Sonquil/SoundAssetBase.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Sonquil {

class Voice;

// A sound in three optional parts: an intro and a loop that start together (each part's own default
// delay decides when it is heard), and an outro that starts when the loop (or, without a loop, the intro)
// is asked to stop. Parts are leaf sounds or sound lists; any other asset is skipped.
class IntroLoopOutroSound final : public SoundAssetBase {
public:
    explicit IntroLoopOutroSound(std::string name = "IntroLoopOutroSound") : SoundAssetBase(std::move(name)) {}

    Engine::Ref<SoundAssetBase> intro;
    Engine::Ref<SoundAssetBase> loop;
    Engine::Ref<SoundAssetBase> outro;

    [[nodiscard]] bool Contains(const SoundAssetBase* other) const override;

protected:
    void CollectLeaves(std::vector<Sound*>& out) override;
};

// One sound instance's play of an intro-loop-outro sound: the current voice of each part and the stop
// handler that will start the outro. Main thread.
class IntroLoopOutroState {
public:
    // `track` is handed every part voice that starts (the instance keeps it in its list until it ends).
    using Track = std::function<void(Voice&)>;

    IntroLoopOutroState();
    ~IntroLoopOutroState();
    IntroLoopOutroState(const IntroLoopOutroState&) = delete;
    IntroLoopOutroState& operator=(const IntroLoopOutroState&) = delete;

    // Starts the intro and the loop (the loop with `options.fadeIn`, the intro with its own) and arms the
    // outro.
    void Play(const IntroLoopOutroSound& asset, const PlayOptions& options, const Track& track);
    // Stops the intro too when `stopIntro`; fades the loop over `fadeOut` (negative: its own). With
    // `skipOutro` no outro follows, now or later, and a playing outro stops.
    void Stop(bool stopIntro, bool skipOutro, float fadeOut);

    [[nodiscard]] bool IsIntroPlaying() const;
    [[nodiscard]] bool IsLoopPlaying() const;
    [[nodiscard]] bool IsOutroPlaying() const;
    [[nodiscard]] Voice* introVoice() const;
    [[nodiscard]] Voice* loopVoice() const;
    [[nodiscard]] Voice* outroVoice() const;

private:
    enum class Part { Intro, Loop, Outro };
    struct Slots;

    static Voice* Start(const std::shared_ptr<Slots>& slots, const Engine::Object* part, const PlayOptions& options,
                        Part slot, const Track& track);
    static void Arm(const std::shared_ptr<Slots>& slots, Voice& voice, Part slot,
                    const Engine::Ref<SoundAssetBase>& outro, const PlayOptions& options, const Track& track);
    void Disarm();

    std::shared_ptr<Slots> slots;
};

} // namespace Sonquil

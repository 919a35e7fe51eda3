// Main-thread cost of a busy scene's sound: about 128 voices on 32 sources, 116 of them from 3-D emitters
// that follow moving objects, half of those playing sound lists (random item, volume and pitch per
// play), and the rest cues, two a frame fired through the sound player from a limited list that steals
// its oldest. Each iteration moves the emitters, fires the
// cues, runs the hub's frame and late updates and mixes one block; the reported time is the library's
// share only, the mix's share of its 21.3 ms block deadline is a counter. With the argument 1 every
// sound carries modulators as the game's ambience does: its level falls off with the listener distance
// through a curve, a second level and the spread follow a weather value of the global parameters, and
// the pitch a constant; with 0 none.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHub.h"
#include "Sonquil/Modulator.h"
#include "Sonquil/ParameterSet.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundEmitter.h"
#include "Sonquil/SoundListContainer.h"
#include "Sonquil/SoundPlayer.h"
#include "Sonquil/VoicePool.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSettings.h"
#include "engine/math/AnimationCurve.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"

namespace {

using namespace Sonquil;

std::shared_ptr<Engine::AudioClip> Tone(int frames, float level) {
    auto clip = Engine::AudioClip::Create("tone", frames, 1, 48000);
    std::vector<float> samples(static_cast<std::size_t>(frames), level);
    clip->SetData(samples, 0);
    return clip;
}

constexpr auto Weather = static_cast<ParameterId>(60);

void FollowCurve(Modulator& modulator, ModulatorTarget target, ParameterId parameter,
                 const Engine::AnimationCurve& curve) {
    modulator = Modulator(ModulatorKind::ParameterCurve, target);
    static_cast<ParameterCurveSource*>(modulator.source())->SetCurve(parameter, target, curve);
}

void Modulate(Sound& sound) {
    FollowCurve(sound.volumeModulator, ModulatorTarget::Volume, ParameterId::ListenerDistance,
                Engine::AnimationCurve::Linear(0.0f, 1.0f, 60.0f, 0.2f));
    sound.volumeSmoothing = 8.0f;
    FollowCurve(sound.secondVolumeModulator, ModulatorTarget::Volume, Weather,
                Engine::AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 1.0f));
    FollowCurve(sound.spreadModulator, ModulatorTarget::Spread, Weather,
                Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 90.0f));
    sound.pitchModulator = Modulator(ModulatorKind::Constant, ModulatorTarget::Pitch, 1.05f);
    sound.pitchSmoothing = 4.0f;
}

void BM_SoundEmitter_SceneFrame(benchmark::State& state) {
    const bool modulated = state.range(0) != 0;
    Engine::Lifecycle::ResetAll();
    Engine::AudioSettings::Boot(Engine::AudioDriver::Offline);
    ParameterSet global;
    global.entries = {{Weather, 0.7f}};
    global.Rebuild();
    AudioHubSettings settings;
    settings.globalParameters = &global;
    AudioHub* hub = AudioHub::Initialize(settings);
    BusChannel channel;
    const auto loopClip = Tone(48000, 0.05f);
    const auto cueClip = Tone(4800, 0.1f);
    std::vector<std::unique_ptr<Sound>> sounds;
    const auto makeSound = [&](const std::shared_ptr<Engine::AudioClip>& clip, bool loop, int priority) {
        auto sound = std::make_unique<Sound>("Sound " + std::to_string(sounds.size()));
        sound->clip = clip;
        sound->output = &channel;
        sound->loop = loop;
        sound->spatialBlend = 1.0f;
        sound->priority = priority;
        if (modulated) {
            Modulate(*sound);
        }
        sounds.push_back(std::move(sound));
        return sounds.back().get();
    };
    std::vector<std::unique_ptr<SoundListContainer>> lists;
    for (int i = 0; i < 8; ++i) {
        auto list = std::make_unique<SoundListContainer>("List " + std::to_string(i));
        for (int k = 0; k < 4; ++k) {
            list->items.emplace_back(makeSound(loopClip, true, 64 + (i * 4 + k) % 128));
        }
        list->minVolume = 0.6f;
        list->minPitch = 0.9f;
        list->maxPitch = 1.1f;
        lists.push_back(std::move(list));
    }
    SoundListContainer cues("Cues");
    for (int k = 0; k < 3; ++k) {
        cues.items.emplace_back(makeSound(cueClip, false, 20));
    }
    cues.voiceLimit = 6;
    cues.stealMode = static_cast<int>(StealMode::Oldest);

    Engine::AudioSettings::RenderBlocks(1);
    std::vector<SoundEmitter*> emitters;
    for (int i = 0; i < 116; ++i) {
        Engine::GameObject* object = Engine::GameObject::Create("Emitter " + std::to_string(i));
        object->SetActive(false);
        auto* emitter = object->AddComponent<SoundEmitter>();
        emitter->asset = i % 2 == 0 ? static_cast<SoundAssetBase*>(lists[static_cast<std::size_t>(i / 2 % 8)].get())
                                    : makeSound(loopClip, true, 64 + i % 128);
        emitter->playOnEnable = true;
        object->SetActive(true);
        emitters.push_back(emitter);
    }
    double mixSeconds = 0.0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < emitters.size(); ++i) {
            emitters[i]->transform().SetPosition(
                {static_cast<float>(i % 16), 0.0f, static_cast<float>((frame + static_cast<int>(i)) % 50)});
        }
        for (int k = 0; k < 2; ++k) {
            static_cast<void>(SoundPlayer::PlayAt(&cues, {static_cast<float>(k), 0.0f, 0.0f}));
        }
        hub->Update();
        hub->LateUpdate();
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        Engine::AudioSettings::RenderBlocks(1);
        mixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["voices"] = static_cast<double>(hub->pool().activeVoices().size());
    state.counters["mix_share_of_block"] = mixSeconds / static_cast<double>(state.iterations()) / (1024.0 / 48000.0);
    Engine::Lifecycle::ResetAll();
    Engine::AudioSettings::Shutdown();
}
BENCHMARK(BM_SoundEmitter_SceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

/*
 * Builds the game's sound content in one pass: bus channels first, then the theme and the cues
 * routed to them, then the bank and the settings that refer to it. The links between these are
 * plain pointers to objects this class owns.
 */
#include "assets/Prefabs/AudioContent.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/loop/Application.h"

namespace Ostrane::Kavi7::Assets {

// The channels must exist before the first MakeSound call, which takes its output pointer from
// them.
AudioContent::AudioContent(std::string_view folder) {
    for (int bus = 0; bus < Sonquil::BusCount; ++bus) {
        auto channel = std::make_unique<Sonquil::BusChannel>("Bus " + std::to_string(bus));
        channel->bus = static_cast<Sonquil::AudioBus>(bus);
        channels[static_cast<std::size_t>(bus)] = std::move(channel);
    }
    theme = MakeSound(folder, "title_theme", Sonquil::AudioBus::Bus1);
    theme->loop = true;
    theme->fadeOut = 1.0f; // a new track takes over without a cut
    theme->keepSource = true;
    theme->priority = 0;
    for (const std::string_view cue : Cues) {
        cueSounds.push_back(MakeSound(folder, cue, Sonquil::AudioBus::Bus0));
        // The bank keeps a raw pointer to the sound. It survives growth of cueSounds, because the
        // vector moves the unique_ptrs and not the sounds.
        cues.entries.push_back({std::string(cue), cueSounds.back().get()});
    }
    // Runs once all entries are in.
    cues.Rebuild();
    settings.bank = &cues;
    settings.listenerFollowsCamera = true;
}

std::unique_ptr<Sonquil::Sound> AudioContent::MakeSound(std::string_view folder, std::string_view file,
                                                        Sonquil::AudioBus bus) {
    auto sound = std::make_unique<Sonquil::Sound>(std::string(file));
    const std::string path =
        Engine::Application::resourcesPath() + "/" + std::string(folder) + "/" + std::string(file) + ".wav";
    auto clip = Engine::AudioClip::FromFile(path, true);
    if (clip->loadState() != Engine::AudioDataLoadState::Failed) {
        sound->clip = std::move(clip);
    }
    sound->output = channels[static_cast<std::size_t>(bus)].get();
    return sound;
}

} // namespace Ostrane::Kavi7::Assets

#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "Sonquil/AudioBus.h"
#include "Sonquil/AudioHubSettings.h"
#include "Sonquil/Sound.h"
#include "Sonquil/SoundBank.h"

namespace Ostrane::Kavi7::Assets {

// The shipped sound content as the editor would have authored it: a route for each of the six buses,
// the title theme on the music bus (bus 1), the cues on the general bus (bus 0) in a bank under their
// names, and the hub settings that name the bank. The clips are read from "Resources/<folder>/*.wav";
// a missing or damaged file was logged by the clip and leaves its sound without a clip, so playing it is
// refused with an error and the rest of the content still plays. Must outlive the audio hub's use of it.
class AudioContent {
public:
    static constexpr std::string_view TitleChime = "title_chime";
    static constexpr std::string_view ConfirmCue = "ui_confirm";

    explicit AudioContent(std::string_view folder = "Audio");

    [[nodiscard]] Sonquil::AudioHubSettings& hubSettings() { return settings; }
    [[nodiscard]] Sonquil::Sound& titleTheme() { return *theme; }
    [[nodiscard]] const Sonquil::SoundBank& bank() const { return cues; }

private:
    std::unique_ptr<Sonquil::Sound> MakeSound(std::string_view folder, std::string_view file, Sonquil::AudioBus bus);

    std::array<std::unique_ptr<Sonquil::BusChannel>, Sonquil::BusCount> channels;
    std::unique_ptr<Sonquil::Sound> theme;
    std::vector<std::unique_ptr<Sonquil::Sound>> cueSounds;
    Sonquil::SoundBank cues{"Game cues"};
    Sonquil::AudioHubSettings settings{"Game audio"};
};

} // namespace Ostrane::Kavi7::Assets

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
    // What the editing tools play: a tool taking hold, a building placed, a building or part removed,
    // the end of a brush stroke, a piece or a variant placed or stepped to the next.
    static constexpr std::string_view ToolAttachCue = "tool_attach";
    static constexpr std::string_view BuildingPlaceCue = "building_place";
    static constexpr std::string_view RemoveCue = "object_remove";
    static constexpr std::string_view BrushStrokeCue = "brush_stroke_end";
    static constexpr std::string_view PiecePlacedCue = "piece_placed";
    static constexpr std::string_view PieceCycledCue = "piece_cycled";
    static constexpr std::string_view VariantPlacedCue = "variant_placed";
    static constexpr std::string_view VariantCycledCue = "variant_cycled";
    static constexpr std::array<std::string_view, 10> Cues = {
        TitleChime,     ConfirmCue,     ToolAttachCue,  BuildingPlaceCue, RemoveCue,
        BrushStrokeCue, PiecePlacedCue, PieceCycledCue, VariantPlacedCue, VariantCycledCue};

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

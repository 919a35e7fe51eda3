#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"

namespace Engine::detail {

// Opens SDL's audio output: the default driver (SDL_AUDIODRIVER picks one) or, with `dummy`, SDL's dummy
// driver. A failing default driver falls back to the dummy one with one warning.
[[nodiscard]] std::unique_ptr<AudioDevice> OpenSdlAudioDevice(bool dummy, const AudioDeviceFormat& format,
                                                              AudioRenderFunction render, void* user);

} // namespace Engine::detail

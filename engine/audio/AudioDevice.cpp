/*
 * Chooses the output for a driver: Offline is built directly, while Device and Dummy share the SDL
 * opener and differ only in the flag passed to it.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/offline/OfflineAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"

namespace Engine {

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioDriver driver, const AudioDeviceFormat& format,
                                             AudioRenderFunction render, void* user) {
    if (driver == AudioDriver::Offline) {
        return std::make_unique<OfflineAudioDevice>(format, render, user);
    }
    return detail::OpenSdlAudioDevice(driver == AudioDriver::Dummy, format, render, user);
}

} // namespace Engine

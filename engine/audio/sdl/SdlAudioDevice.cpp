/*
 * Feeds the mixer's render function from SDL's audio callback and chooses between the default
 * output and the dummy one. OpenSdlAudioDevice tries the default driver first unless told
 * otherwise, then the dummy. Each attempt goes through TryOpen: start the audio subsystem, build
 * the device object, open SDL with that object as user data, then store the id and obtained format
 * in it. Playback begins only at Start, and from then on SDL's thread reads the object's format,
 * render and user.
 */
#include "engine/audio/sdl/SdlAudioDevice.h"

#include <string>
#include <string_view>

#include <SDL.h>

#include "engine/core/Debug.h"
#include "engine/core/Exceptions.h"

namespace Engine::detail {

namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice(AudioDriver driver, SDL_AudioDeviceID id, const AudioDeviceFormat& format,
                   AudioRenderFunction render, void* user)
        : kind(driver), id(id), deviceFormat(format), render(render), user(user) {}

    ~SdlAudioDevice() override {
        // An id of 0 means the open failed, so there is nothing to close; SDL_AudioQuit still runs
        // because TryOpen builds the object only after SDL_AudioInit succeeded.
        if (id != 0) {
            SDL_CloseAudioDevice(id);
        }
        SDL_AudioQuit();
    }

    [[nodiscard]] AudioDriver driver() const override { return kind; }
    [[nodiscard]] AudioDeviceFormat format() const override { return deviceFormat; }
    // SDL opens devices paused, so no callback runs before this and TryOpen can still fill in id
    // and deviceFormat after the open.
    void Start() override { SDL_PauseAudioDevice(id, 0); }
    [[nodiscard]] bool lost() const override { return SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED; }

    // SDL's audio thread.
    static void SDLCALL Callback(void* self, Uint8* stream, int length) noexcept {
        auto* device = static_cast<SdlAudioDevice*>(self);
        // length counts bytes: 4096 bytes of stereo float are 1024 samples, or 512 frames.
        const int frames = length / static_cast<int>(sizeof(float)) / device->deviceFormat.channels;
        device->render(device->user, reinterpret_cast<float*>(stream), frames);
    }

    // Sets the callback target once the object exists (SDL wants the user pointer at open time).
    static SDL_AudioDeviceID Open(const AudioDeviceFormat& format, void* self, AudioDeviceFormat& obtainedFormat,
                                  std::string& error) {
        SDL_AudioSpec wanted{};
        wanted.freq = format.sampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = static_cast<Uint16>(format.blockFrames);
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = self;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to the card's format, so the mixer always sees what it asked for.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (id == 0) {
            error = SDL_GetError();
            return 0;
        }
        obtainedFormat = format;
        // Rate and channels stay as asked, but the buffer size SDL reports replaces the requested
        // one unless it is 0.
        obtainedFormat.blockFrames = obtained.samples > 0 ? obtained.samples : format.blockFrames;
        return id;
    }

    AudioDriver kind;
    SDL_AudioDeviceID id;
    AudioDeviceFormat deviceFormat;
    AudioRenderFunction render;
    void* user;
};

std::unique_ptr<AudioDevice> TryOpen(const char* driverName, AudioDriver kind, const AudioDeviceFormat& format,
                                     AudioRenderFunction render, void* user, std::string& error) {
    if (SDL_AudioInit(driverName) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The device object is the callback's user pointer, so it exists before the SDL device opens.
    const char* current = SDL_GetCurrentAudioDriver();
    // The default driver may itself turn out to be the dummy, for instance through
    // SDL_AUDIODRIVER, and driver() must then report that.
    if (current != nullptr && std::string_view(current) == "dummy") {
        kind = AudioDriver::Dummy;
    }
    auto device = std::make_unique<SdlAudioDevice>(kind, 0, format, render, user);
    AudioDeviceFormat obtained = format;
    const SDL_AudioDeviceID id = SdlAudioDevice::Open(format, device.get(), obtained, error);
    if (id == 0) {
        return nullptr;
    }
    device->id = id;
    device->deviceFormat = obtained;
    return device;
}

} // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(bool dummy, const AudioDeviceFormat& format, AudioRenderFunction render,
                                                void* user) {
    std::string error;
    if (!dummy) {
        if (auto device = TryOpen(nullptr, AudioDriver::Device, format, render, user, error)) {
            return device;
        }
        Debug::LogWarning("No audio device (" + error + "); mixing into the dummy output, nothing will be heard");
    }
    if (auto device = TryOpen("dummy", AudioDriver::Dummy, format, render, user, error)) {
        return device;
    }
    // error now holds the dummy attempt's message; that of a failed default driver went out in the
    // warning.
    throw InvalidOperationException("Cannot open even the dummy audio output: " + error);
}

} // namespace Engine::detail

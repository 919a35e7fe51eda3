/*
 * Keeps copied text in a mutex-guarded local string and mirrors it to the system clipboard while
 * SDL video is running.
 */
#include <mutex>

#include <SDL.h>

#include "engine/platform/Clipboard.h"

namespace Engine {

namespace {
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}
std::string& LocalText() {
    static std::string text;
    return text;
}
} // namespace

void Clipboard::SetText(std::string_view text) {
    std::lock_guard lock(Lock());
    LocalText() = std::string(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_SetClipboardText(LocalText().c_str());
    }
}

std::string Clipboard::GetText() {
    std::lock_guard lock(Lock());
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText() == SDL_TRUE) {
        char* text = SDL_GetClipboardText();
        std::string result = text != nullptr ? text : "";
        SDL_free(text);
        if (!result.empty()) {
            return result;
        }
    }
    // Reached without video, or when the system clipboard holds no text or gives back an empty
    // string.
    return LocalText();
}

} // namespace Engine

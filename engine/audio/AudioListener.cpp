/*
 * Keeps a registry of living listeners: construction appends, destruction erases, and current()
 * scans it in that order on each call, so enabling or disabling a listener needs no bookkeeping
 * here.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
std::vector<AudioListener*>& Listeners() {
    // Built on first use, so it exists before the first listener registers.
    static std::vector<AudioListener*> listeners;
    return listeners;
}
} // namespace

AudioListener::AudioListener() {
    Listeners().push_back(this);
}

AudioListener::~AudioListener() {
    std::erase(Listeners(), this);
}

const std::vector<AudioListener*>& AudioListener::all() {
    return Listeners();
}

AudioListener* AudioListener::current() {
    for (AudioListener* listener : Listeners()) {
        if (listener->isActiveAndEnabled()) {
            return listener;
        }
    }
    return nullptr;
}

Component* AudioListener::CloneInto(GameObject& target, CloneMap&) const {
    return target.AddComponent<AudioListener>();
}

} // namespace Engine

/*
 * Builds a tree of mixer groups under one Master and maps exposed names to a volume or reverb
 * setting of a group. The mixer owns its groups in a flat list, where a parent stands before its
 * children because it must exist when they are created. SetFloat and GetFloat look a name up in
 * the exposed list and pass the value to the group behind it. Each mixer also enters itself in the
 * audio system's list for as long as it lives.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

#include "engine/audio/detail/AudioSystem.h"
#include "engine/core/Exceptions.h"

namespace Engine {

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {
    groupList.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup("Master", *this, nullptr)));
    detail::AudioSystem::Mixers().push_back(this);
}

AudioMixer::~AudioMixer() {
    MarkDestroyed();
    std::erase(detail::AudioSystem::Mixers(), this);
    // Children first, like the mixer processes them.
    while (!groupList.empty()) {
        // Removing from the back takes the newest group first, so a group's parent still exists
        // while it is destroyed.
        groupList.pop_back();
    }
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

AudioMixerGroup& AudioMixer::CreateGroup(std::string name, AudioMixerGroup& parent) {
    if (&parent.audioMixer() != this) {
        throw ArgumentException("Group " + parent.name() + " belongs to mixer " + parent.audioMixer().name() +
                                ", not to " + this->name());
    }
    // Groups are held by pointer, so references returned earlier stay valid when the list grows.
    groupList.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), *this, &parent)));
    return *groupList.back();
}

std::vector<AudioMixerGroup*> AudioMixer::groups() const {
    std::vector<AudioMixerGroup*> result;
    result.reserve(groupList.size());
    for (const auto& group : groupList) {
        result.push_back(group.get());
    }
    return result;
}

std::string AudioMixer::PathOf(const AudioMixerGroup& group) const {
    std::string path = group.name();
    // Builds the path from the leaf upwards: Hits becomes Sfx/Hits, then Master/Sfx/Hits.
    for (const AudioMixerGroup* up = group.parent(); up != nullptr; up = up->parent()) {
        path = up->name() + "/" + path;
    }
    return path;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> result;
    for (const auto& group : groupList) {
        // A plain substring test on the full path, so Sfx finds that group and also everything
        // below it.
        if (PathOf(*group).find(subPath) != std::string::npos) {
            result.push_back(group.get());
        }
    }
    return result;
}

void AudioMixer::ExposeParameter(std::string name, AudioMixerGroup& group, MixerParameterTarget target) {
    if (name.empty()) {
        throw ArgumentException("An exposed mixer parameter needs a name");
    }
    if (&group.audioMixer() != this) {
        throw ArgumentException("Cannot expose " + name + ": group " + group.name() + " is not in mixer " +
                                this->name());
    }
    // Names stay unique: exposing one again redirects it to the new group and target.
    for (Exposed& entry : exposed) {
        if (entry.name == name) {
            entry.group = &group;
            entry.target = target;
            return;
        }
    }
    exposed.push_back(Exposed{std::move(name), &group, target});
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
    const auto found =
        std::find_if(exposed.begin(), exposed.end(), [name](const Exposed& e) { return e.name == name; });
    // Points into the exposed vector, so it is good only until the next ExposeParameter call.
    return found != exposed.end() ? &*found : nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const Exposed* entry = FindExposed(name);
    if (entry == nullptr) {
        return false;
    }
    if (entry->target.kind == MixerParameterTarget::Kind::Volume) {
        entry->group->SetVolume(value);
    } else {
        entry->group->reverb.Set(entry->target.reverb, value);
    }
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Exposed* entry = FindExposed(name);
    if (entry == nullptr) {
        // An unknown name leaves value as the caller set it.
        return false;
    }
    value = entry->target.kind == MixerParameterTarget::Kind::Volume
                ? entry->group->volume()
                : entry->group->GetReverbParameter(entry->target.reverb);
    return true;
}

} // namespace Engine

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/SfxReverbSettings.h"
#include "engine/core/Object.h"

namespace Engine {

// What an exposed mixer parameter drives.
struct MixerParameterTarget {
    enum class Kind { Volume, Reverb };
    Kind kind = Kind::Volume;
    ReverbParameter reverb = ReverbParameter::DryLevel; // for Kind::Reverb
};

// A tree of mixer groups under one master, with named parameters exposed to the game. A shared asset:
// make it with Create and hold it by shared_ptr; it mixes while it exists. Main thread.
class AudioMixer final : public Object, public std::enable_shared_from_this<AudioMixer> {
public:
    [[nodiscard]] static std::shared_ptr<AudioMixer> Create(std::string name);
    ~AudioMixer() override;

    [[nodiscard]] AudioMixerGroup& master() const { return *groupList.front(); }
    // A new group under `parent`, which must belong to this mixer (ArgumentException otherwise).
    AudioMixerGroup& CreateGroup(std::string name, AudioMixerGroup& parent);
    // Groups in the order they were made, master first.
    [[nodiscard]] std::vector<AudioMixerGroup*> groups() const;
    // Groups whose path from the master ("Master/Music/Drums") contains `subPath`, in order; empty finds all.
    [[nodiscard]] std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

    // Makes a group's volume or one of its reverb parameters settable by name. A name exposed again is
    // re-pointed. ArgumentException for an empty name or a group of another mixer.
    void ExposeParameter(std::string name, AudioMixerGroup& group, MixerParameterTarget target);
    // Sets an exposed parameter (clamped to its range). False when no parameter has that name.
    bool SetFloat(std::string_view name, float value);
    // False (and `value` untouched) when no parameter has that name.
    bool GetFloat(std::string_view name, float& value) const;

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
        MixerParameterTarget target;
    };

    explicit AudioMixer(std::string name);
    [[nodiscard]] const Exposed* FindExposed(std::string_view name) const;
    [[nodiscard]] std::string PathOf(const AudioMixerGroup& group) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> groupList;
    std::vector<Exposed> exposed;
};

} // namespace Engine

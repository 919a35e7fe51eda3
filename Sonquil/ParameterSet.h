#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Sonquil/Modulator.h"
#include "engine/core/Object.h"

namespace Sonquil {

struct ParameterEntry {
    ParameterId id = ParameterId::ListenerDistance;
    float value = 0.0f;
};

// Fixed parameter values, an authored asset; the hub keeps one as the last resort of every voice.
// Rebuild (at load and after edits) indexes the entries; the first entry of an id wins.
class ParameterSet : public Engine::Object, public IParameterSource {
public:
    explicit ParameterSet(std::string name = "ParameterSet") : Engine::Object(std::move(name)) {}

    std::vector<ParameterEntry> entries;

    void Rebuild();
    [[nodiscard]] std::string ParameterSourceName() const override;
    bool TryGetParameter(ParameterId id, float& value) override;
    // Changes a listed entry; false for an unknown id, which is not added.
    bool SetParameter(ParameterId id, float value);

private:
    std::unordered_map<int, std::size_t> lookup;
};

} // namespace Sonquil

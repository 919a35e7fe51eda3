#pragma once

#include <memory>
#include <string>

#include "Sonquil/Modulator.h"
#include "engine/core/Object.h"

namespace Sonquil {

// A modulator shared between sounds through bindings, an authored asset.
class ModulatorAsset : public Engine::Object {
public:
    explicit ModulatorAsset(std::string name = "ModulatorAsset", ModulatorTarget target = ModulatorTarget::Volume);

    [[nodiscard]] ModulatorTarget target() const { return assetTarget; }
    void SetTarget(ModulatorTarget value) { assetTarget = value; }
    [[nodiscard]] Modulator* modulator() const { return held.get(); }

    [[nodiscard]] ModulatedValue Evaluate(IParameterSource* parameters, int depth = 0) const;
    // Replaces the modulator with a copy of `modulator` for this asset's target.
    void CreateFrom(const Modulator& modulator);
    // Clears, with an error each, every binding in `modulator`'s tree that binds `asset` itself.
    static void BreakSelfReference(const ModulatorAsset& asset, Modulator& modulator);
    // The authoring check, run when the asset is edited: an error naming the asset when incomplete.
    void Validate();

    // Bindings call this when a chain through this asset ran too deep; logs once per asset.
    void ReportTooDeep() const;

private:
    ModulatorTarget assetTarget;
    std::unique_ptr<Modulator> held;
    mutable bool tooDeepReported = false;
};

} // namespace Sonquil

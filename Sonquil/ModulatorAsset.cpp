/*
 * Holds one modulator tree and answers evaluations from it, passing the caller's depth straight
 * through. Validate clears bindings that lead directly back to this asset, then checks the
 * remaining tree for missing values. Circles through other assets are not searched for here:
 * bindings find them while evaluating and call ReportTooDeep.
 */
#include "Sonquil/ModulatorAsset.h"

#include "engine/core/Debug.h"

namespace Sonquil {

namespace {

// Goes down through the children of combine sources and stops at bindings. A binding to another
// asset is left as it is, and that asset's own tree is not entered.
void Break(const ModulatorAsset& asset, Modulator& modulator) {
    IModulatorSource* source = modulator.source();
    if (auto* binding = dynamic_cast<ModulatorBinding*>(source)) {
        if (binding->asset() == &asset) {
            binding->Clear();
            Engine::Debug::LogError("Modulator asset " + asset.name() + " was bound to itself; the binding is cleared",
                                    &asset);
        }
    } else if (auto* combine = dynamic_cast<CombineSource*>(source)) {
        for (const auto& child : combine->children()) {
            if (child) {
                Break(asset, *child);
            }
        }
    }
}

} // namespace

ModulatorAsset::ModulatorAsset(std::string name, ModulatorTarget target)
    : Engine::Object(std::move(name)), assetTarget(target),
      held(std::make_unique<Modulator>(ModulatorKind::Constant, target, 1.0f)) {}

ModulatedValue ModulatorAsset::Evaluate(IParameterSource* parameters, int depth) const {
    if (!held) {
        return {assetTarget, Modulator::NeutralValue(assetTarget)};
    }
    return held->Evaluate(parameters, depth);
}

void ModulatorAsset::CreateFrom(const Modulator& modulator) {
    // The copy is finished before the assignment destroys the old tree, so this asset's own
    // modulator can be passed in. SetTarget alone does not touch the held modulator.
    held = Modulator::Copy(&modulator, assetTarget);
}

void ModulatorAsset::BreakSelfReference(const ModulatorAsset& asset, Modulator& modulator) {
    Break(asset, modulator);
}

void ModulatorAsset::Validate() {
    if (held) {
        BreakSelfReference(*this, *held);
    }
    if (Modulator::IsIncomplete(held.get())) {
        Engine::Debug::LogError("Modulator asset " + name() + " is incomplete: a part of it has no value", this);
    }
}

void ModulatorAsset::ReportTooDeep() const {
    // The flag is not reset, so a circle evaluated again and again logs one error per asset
    // object.
    if (!tooDeepReported) {
        tooDeepReported = true;
        Engine::Debug::LogError("Modulator asset " + name() + " is bound in a circle with other assets; it gives " +
                                    "the neutral value",
                                this);
    }
}

} // namespace Sonquil

/*
 * Tells whether at least one of five modulators could change the sound; a constant one counts only
 * if its value differs from the neutral value of its target.
 */
#include "Sonquil/Sound.h"

namespace Sonquil {

namespace {

bool IsActive(const Modulator& modulator) {
    if (modulator.kind() == ModulatorKind::None) {
        return false;
    }
    if (modulator.kind() != ModulatorKind::Constant) {
        return true;
    }
    const auto* constant = dynamic_cast<const ConstantSource*>(modulator.source());
    // A Constant kind whose source is not a ConstantSource has no value to compare and counts as
    // active.
    return constant == nullptr || constant->value() != Modulator::NeutralValue(modulator.target());
}

} // namespace

bool Sound::HasActiveModulators() const {
    for (const Modulator* modulator :
         {&secondVolumeModulator, &pitchModulator, &panModulator, &spatialBlendModulator, &spreadModulator}) {
        if (IsActive(*modulator)) {
            return true;
        }
    }
    return false;
}

} // namespace Sonquil

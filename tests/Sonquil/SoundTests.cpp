/*
 * Runs a table of modulator settings through `Sound::HasActiveModulators` and checks which ones
 * count as active. Each row puts one new `Modulator` into a fresh `Sound` and compares the answer
 * with the row's flag.
 */
#include <string>

#include <gtest/gtest.h>

#include "Sonquil/Modulator.h"
#include "Sonquil/Sound.h"

namespace Sonquil::Tests {

TEST(Sound, ActiveModulatorsAreThoseThatCanLeaveTheBaseValue) {
    struct Case {
        std::string name;
        // A pointer to member lets one loop reach a different modulator field of `Sound` in each
        // row.
        Modulator Sound::*modulator;
        ModulatorKind kind;
        ModulatorTarget target;
        // For a constant the value decides: 1 on pitch or volume and 0 on pan change nothing and
        // stay inactive, while the curve and product rows are active even with 0 here.
        float value;
        bool active;
    };
    const Case cases[] = {
        {"pitch constant 1", &Sound::pitchModulator, ModulatorKind::Constant, ModulatorTarget::Pitch, 1.0f, false},
        {"pitch constant 1.2", &Sound::pitchModulator, ModulatorKind::Constant, ModulatorTarget::Pitch, 1.2f, true},
        {"pan constant 0", &Sound::panModulator, ModulatorKind::Constant, ModulatorTarget::Pan, 0.0f, false},
        {"pan constant 0.5", &Sound::panModulator, ModulatorKind::Constant, ModulatorTarget::Pan, 0.5f, true},
        {"second volume constant 1", &Sound::secondVolumeModulator, ModulatorKind::Constant, ModulatorTarget::Volume,
         1.0f, false},
        {"spread curve", &Sound::spreadModulator, ModulatorKind::ParameterCurve, ModulatorTarget::Spread, 0.0f, true},
        {"spatial blend product", &Sound::spatialBlendModulator, ModulatorKind::Multiply, ModulatorTarget::SpatialBlend,
         0.0f, true},
        {"the volume modulator does not count", &Sound::volumeModulator, ModulatorKind::ParameterCurve,
         ModulatorTarget::Volume, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sound per row matters: a pitch constant of 1.2 left over would make the later `pan
        // constant 0` row active.
        Sound sound;
        EXPECT_FALSE(sound.HasActiveModulators()) << "a new sound modulates nothing per frame";
        sound.*(c.modulator) = Modulator(c.kind, c.target, c.value);
        EXPECT_EQ(sound.HasActiveModulators(), c.active);
    }
}

} // namespace Sonquil::Tests

/*
 * Checks that a drag marker activates just the object whose index equals its mode, and that a mode
 * outside the list is refused with nothing changed. SetMode is called with the enum and with plain
 * numbers.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Ostrane.Kavi7.Prototyping/DragMarker.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Ostrane::Kavi7::Prototyping {
namespace {

TEST(DragMarker, ShowsExactlyTheModesObjectAndRefusesUnknownModes) {
    Engine::Lifecycle::ResetAll();
    auto* marker = Engine::GameObject::Create("Marker")->AddComponent<DragMarker>();
    for (auto& object : marker->modeObjects) {
        object = Engine::Ref<Engine::GameObject>(Engine::GameObject::Create("Mode"));
    }
    // Reads the flags in mode order, so the position of the single true is the mode.
    auto shown = [marker] {
        std::vector<bool> active;
        for (const auto& object : marker->modeObjects) {
            active.push_back(object->activeSelf());
        }
        return active;
    };
    marker->SetMode(DragMarkerMode::Dragging);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true}));
    marker->SetMode(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
    // The values just past either end of the four modes. The old mode and object must survive, so
    // the range has to be checked before anything is switched.
    for (const int bad : {4, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(marker->SetMode(bad), Engine::ArgumentOutOfRangeException);
        EXPECT_EQ(marker->mode(), 1);
        EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
    }
    Engine::Lifecycle::ResetAll();
}

} // namespace
} // namespace Ostrane::Kavi7::Prototyping

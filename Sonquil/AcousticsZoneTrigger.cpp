/*
 * Finds the hub's room estimator and adds this zone to it or removes it, which needs an estimator
 * found first.
 */
#include "Sonquil/AcousticsZoneTrigger.h"

#include "Sonquil/AudioHub.h"
#include "Sonquil/RoomAcousticsEstimator.h"

namespace Sonquil {

void AcousticsZoneTrigger::FindDriver(const AudioHub& hub) {
    estimator = hub.roomAcoustics();
}

void AcousticsZoneTrigger::JoinDriver() {
    estimator->AddZone(*this);
}

void AcousticsZoneTrigger::LeaveDriver() {
    estimator->RemoveZone(*this);
}

} // namespace Sonquil

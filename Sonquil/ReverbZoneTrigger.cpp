/*
 * Connects the zone to the hub's reverb mixer; joining and leaving need FindDriver to have set
 * mixer first.
 */
#include "Sonquil/ReverbZoneTrigger.h"

#include "Sonquil/AudioHub.h"
#include "Sonquil/ReverbZoneMixer.h"

namespace Sonquil {

void ReverbZoneTrigger::FindDriver(const AudioHub& hub) {
    mixer = hub.reverbMixer();
}

void ReverbZoneTrigger::JoinDriver() {
    mixer->AddZone(*this);
}

void ReverbZoneTrigger::LeaveDriver() {
    mixer->RemoveZone(*this);
}

} // namespace Sonquil

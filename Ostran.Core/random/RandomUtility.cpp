/*
 * Picks the entry with the largest drawn weight in a single pass.
 */
#include "Ostran.Core/random/RandomUtility.h"

namespace Ostran::Core {

IWeighted* RandomUtility::GetHeaviest(std::span<IWeighted* const> entries) {
    IWeighted* heaviest = nullptr;
    float heaviestWeight = 0.0f;
    for (IWeighted* entry : entries) {
        if (entry == nullptr) {
            throw Engine::NullReferenceException("A weighted pick was given a missing entry.");
        }
        const float weight = entry->Weight(1.0f);
        // The null test accepts the first entry whatever its weight, so a list of only negative
        // weights still yields a pick.
        if (heaviest == nullptr || weight > heaviestWeight) {
            heaviest = entry;
            heaviestWeight = weight;
        }
    }
    return heaviest;
}

} // namespace Ostran::Core

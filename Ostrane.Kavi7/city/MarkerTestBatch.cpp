#include "Ostrane.Kavi7/city/MarkerTestBatch.h"

#include <utility>

#include "Ostrane.Kavi7/city/CellMarker.h"

namespace Ostrane::Kavi7::City {

void MarkerTestBatch::Hold(CellMarker& marker) {
    marker.SetHeldTicket(++nextTicket);
    held.push_back({marker.ref(), nextTicket});
}

void MarkerTestBatch::End() {
    if (depth == 0) {
        return;
    }
    --depth;
    if (depth == 0) {
        Run();
    }
}

// The entries leave the list before any test runs: a test shows or hides its marker, which finishes
// tweens whose callbacks may ask for tests of their own, and those now run at once.
void MarkerTestBatch::Run() {
    running.clear();
    std::swap(running, held);
    requests = static_cast<int>(running.size());
    tests = 0;
    std::size_t next = 0;
    try {
        for (; next < running.size(); ++next) {
            CellMarker* marker = running[next].marker.get();
            if (marker == nullptr || marker->heldTicket() != running[next].ticket) {
                continue;
            }
            marker->SetHeldTicket(0);
            ++tests;
            marker->Retest(true);
        }
    } catch (...) {
        for (; next < running.size(); ++next) {
            if (CellMarker* marker = running[next].marker.get(); marker != nullptr) {
                marker->SetHeldTicket(0);
            }
        }
        running.clear();
        throw;
    }
    running.clear();
}

} // namespace Ostrane::Kavi7::City

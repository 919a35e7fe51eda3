#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace Ostrane::Kavi7::City {

class CellMarker;

// Holds back the cell markers' searches for buildings while one edit reaches the same cells more than
// once. Placing a building tells the ground around it twice (as its height is applied, then for its
// influence), and each visit used to test every marker of the cells it reached; nothing the markers
// look for changes between the visits, so the last visit's tests decide and the earlier ones are lost
// work. Inside a batch a marker's test (and its instant show or hide) is noted instead, and when the
// batch ends each noted marker is tested once, in the order of its last request: the order the last
// visit tested them in (CellMarker::Retest: an untaken one may leave its search pending, see
// SetDeferUntaken). A marker let go in between (destroyed, or kept as a spare) is not tested.
// Main thread only.
class MarkerTestBatch {
public:
    MarkerTestBatch() = default;
    MarkerTestBatch(const MarkerTestBatch&) = delete;
    MarkerTestBatch& operator=(const MarkerTestBatch&) = delete;

    // Off, batches hold nothing and every marker is tested where it is asked to be; on at start.
    void SetEnabled(bool value) { on = value; }
    [[nodiscard]] bool enabled() const { return on; }
    // On, untaken markers leave their searches until the answer is wanted (see CellMarker); on at start.
    void SetDeferUntaken(bool value) { deferUntaken = value; }
    [[nodiscard]] bool defersUntaken() const { return deferUntaken; }
    // Whether a request now is held rather than run.
    [[nodiscard]] bool holding() const { return on && depth > 0; }

    // Batches nest; only the outermost end runs the held tests.
    void Begin() { ++depth; }
    // Runs the held tests at the outermost end. A test that throws stops the run and passes on; the
    // markers after it are not tested and are held no longer.
    void End();
    // Notes the marker's test, replacing an earlier request of it. Only while holding.
    void Hold(CellMarker& marker);

    // Requests and tests of the last run: requests beyond the tests were folded into a later one.
    [[nodiscard]] int lastRequests() const { return requests; }
    [[nodiscard]] int lastTests() const { return tests; }

private:
    struct Entry {
        Engine::Ref<CellMarker> marker;
        std::uint64_t ticket = 0;
    };

    void Run();

    std::vector<Entry> held;
    std::vector<Entry> running; // the held entries while they run, reused by every run
    std::uint64_t nextTicket = 0;
    int depth = 0;
    int requests = 0;
    int tests = 0;
    bool on = true;
    bool deferUntaken = true;
};

} // namespace Ostrane::Kavi7::City

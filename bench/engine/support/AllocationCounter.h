#pragma once

namespace BenchSupport {

// Heap allocations made by this program so far (operator new is counted in AllocationCounter.cpp), so
// a benchmark can show that a steady frame allocates nothing.
[[nodiscard]] long AllocationCount();

} // namespace BenchSupport

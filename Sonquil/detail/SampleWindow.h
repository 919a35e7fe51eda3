#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Sonquil::detail {

// The last N samples of a measurement with a running sum over the newest N - 1 of them: each push adds
// the new sample and takes away the one in the slot that the next push overwrites. Empty slots count as 0.
class SampleWindow {
public:
    explicit SampleWindow(int size = 2) { Resize(size); }

    void Resize(int size) {
        values.assign(static_cast<std::size_t>(size < 2 ? 2 : size), 0.0f);
        writeIndex = -1;
        oldestIndex = 0;
        runningSum = 0.0f;
    }
    // Every slot at `value`; the sum covers N - 1 of them.
    void Fill(float value) {
        std::fill(values.begin(), values.end(), value);
        runningSum = value * static_cast<float>(values.size() - 1);
    }
    void Push(float value) {
        const int n = size();
        writeIndex = writeIndex + 1 > n - 1 ? 0 : writeIndex + 1;
        oldestIndex = writeIndex == n - 1 ? 0 : writeIndex + 1;
        values[static_cast<std::size_t>(writeIndex)] = value;
        runningSum += value - values[static_cast<std::size_t>(oldestIndex)];
    }

    [[nodiscard]] int size() const { return static_cast<int>(values.size()); }
    [[nodiscard]] float sum() const { return runningSum; }
    // The sum over the newest N - 1 samples, divided by N - 1.
    [[nodiscard]] float Mean() const { return runningSum / static_cast<float>(size() - 1); }
    [[nodiscard]] int writePosition() const { return writeIndex; }

private:
    std::vector<float> values;
    int writeIndex = -1;
    int oldestIndex = 0;
    float runningSum = 0.0f;
};

} // namespace Sonquil::detail

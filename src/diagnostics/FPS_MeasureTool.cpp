/*
 * Collects frame rates as whole numbers in a routine and sums them up at the end. StartMeasurement
 * raises a flag and starts the routine, which samples until the flag drops; StopMeasurement lowers
 * it, works on a sorted copy of the readings and empties the list.
 */
#include "diagnostics/FPS_MeasureTool.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/core/Clock.h"
#include "platform/core/Objects.h"

namespace daub {

void FPS_MeasureTool::Awake() {
    if (s_instance && s_instance.Get() != this) {
        SetEnabled(false);
        Destroy(*this);
        return;
    }
    s_instance = this;
}

void FPS_MeasureTool::StartMeasurement() {
    m_isMeasuring = true;
    StartRoutine(Sampling());
}

Routine FPS_MeasureTool::Sampling() {
    m_readings.clear();
    // The flag is looked at after each wait, so the routine ends at its next wake, not at the
    // moment of stopping.
    while (m_isMeasuring) {
        // A frame of no measurable length has no frame rate; it gives no sample.
        const double frame = Time::UnscaledDeltaTime();
        // A 16 ms frame reads as 62, the fraction being cut. The cap keeps a tiny frame time from
        // overflowing the int.
        if (frame > 0.0)
            m_readings.push_back(static_cast<int>(std::min(1.0 / frame, double{INT_MAX})));
        // A zero interval would sample forever within one frame; it samples once per frame instead.
        if (m_measurementIntervals > 0.0f)
            co_await Seconds{m_measurementIntervals};
        else
            co_await NextFrame{};
    }
}

std::array<int, 3> FPS_MeasureTool::StopMeasurement() {
    m_isMeasuring = false;
    std::vector<int> samples = m_readings;
    std::sort(samples.begin(), samples.end());
    std::array<int, 3> result{0, 0, 0};
    if (!samples.empty()) {
        result[0] = Average(samples);
        // Ascending order puts the slowest frames first, so low percentiles describe the stutters.
        result[1] = static_cast<int>(Percentile(samples, static_cast<double>(0.01f)));
        result[2] = static_cast<int>(Percentile(samples, static_cast<double>(0.05f)));
    }
    m_readings.clear();
    return result;
}

int FPS_MeasureTool::Average(const std::vector<int>& sequence) {
    if (sequence.empty())
        return 0;
    // Readings can reach INT_MAX, so two of them could overflow an int.
    std::int64_t sum = 0;
    for (int v : sequence)
        sum += v;
    return static_cast<int>(sum / static_cast<std::int64_t>(sequence.size()));
}

double FPS_MeasureTool::Percentile(const std::vector<int>& sequence, double percentile) {
    const std::size_t n = sequence.size();
    if (n == 0)
        return 0.0;
    percentile = std::clamp(percentile, 0.0, 1.0);
    // A rank counted from 1, with a fraction between neighbours: for 10, 20, 30 at 0.25 it is 1.5,
    // halfway from the first to the second, giving 15.
    const double pos = static_cast<double>(n - 1) * percentile + 1.0;
    if (pos == 1.0)
        return sequence.front();
    // The last rank has no right neighbour; interpolating there would read past the end.
    if (pos == static_cast<double>(n))
        return sequence.back();
    const auto k = static_cast<std::size_t>(pos);
    const double d = pos - static_cast<double>(k);
    return sequence[k - 1] + d * (sequence[k] - sequence[k - 1]);
}

}  // namespace daub

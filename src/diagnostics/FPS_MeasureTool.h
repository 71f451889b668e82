#pragma once
// Development aid: samples the frame rate every `m_measurementIntervals` seconds of game time while
// a measurement runs and reports the average and the 1st and 5th percentiles. The first tool
// created wins; later ones remove themselves.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

class FPS_MeasureTool : public Behaviour {
public:
    void Awake() override;

    void StartMeasurement();
    // [average, 1st percentile, 5th percentile]; zeros when no sample was taken.
    std::array<int, 3> StopMeasurement();

    // On a sequence sorted ascending.
    static int Average(const std::vector<int>& sequence);
    static double Percentile(const std::vector<int>& sequence, double percentile);

    static FPS_MeasureTool* Instance() { return s_instance.Get(); }
    bool IsMeasuring() const { return m_isMeasuring; }
    const std::vector<int>& Readings() const { return m_readings; }

    float m_measurementIntervals = 1.0f;

private:
    Routine Sampling();

    static inline Ref<FPS_MeasureTool> s_instance;
    std::vector<int> m_readings;
    bool m_isMeasuring = false;
};

}  // namespace daub

#include "diagnostics/Registration.h"

#include "diagnostics/FPS_MeasureTool.h"

namespace daub {

// Kept apart from the class's own file so that code which never loads content links without the registry.
void RegisterDiagnosticsComponents(ComponentRegistry& registry) {
    registry.Add<FPS_MeasureTool>("FPS_MeasureTool")
        .Field("m_measurementIntervals", &FPS_MeasureTool::m_measurementIntervals,
               FieldRange::Between(0.1, 10))
        .Method("StartMeasurement", &FPS_MeasureTool::StartMeasurement)
        .Method("StopMeasurement", &FPS_MeasureTool::StopMeasurement);
}

}  // namespace daub

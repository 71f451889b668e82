#include "ui/Registration.h"

#include "ui/CameraRig.h"

namespace daub {

void RegisterGameUiComponents(ComponentRegistry& registry) {
    registry.Add<CameraRig>("CameraRig")
        .Field("_target", &CameraRig::_target)
        .Field("_offset", &CameraRig::_offset)
        .Field("_lookOffset", &CameraRig::_lookOffset)
        .Field("_followSharpness", &CameraRig::_followSharpness, FieldRange::AtLeast(0))
        .Field("_turnSharpness", &CameraRig::_turnSharpness, FieldRange::AtLeast(0))
        .Field("_fieldOfView", &CameraRig::_fieldOfView, FieldRange::Between(1, 179))
        .Field("_skyColor", &CameraRig::_skyColor);
}

}  // namespace daub

#include "content/Registration.h"

#include "content/Humanoid.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterContentComponents(ComponentRegistry& registry) {
    registry.Add<content::Humanoid>("Humanoid")
        .Field("_bodyColor", &content::Humanoid::_bodyColor)
        .Field("_faceColor", &content::Humanoid::_faceColor)
        .Field("_shader", &content::Humanoid::_shader)
        .Field("_kinematicBones", &content::Humanoid::_kinematicBones)
        .Field("_physics", &content::Humanoid::_physics);
}

}  // namespace daub

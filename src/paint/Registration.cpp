#include "paint/Registration.h"

#include "paint/Paintable.h"
#include "paint/PaintingManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterPaintComponents(ComponentRegistry& registry) {
    registry.Add<PaintingManager>("PaintingManager")
        .Field("_texturePaint", &PaintingManager::_texturePaint)
        .Field("_extendIslands", &PaintingManager::_extendIslands)
        .Field("_literalPasses", &PaintingManager::_literalPasses);
    registry.Add<Paintable>("Paintable")
        .Field("_renderer", &Paintable::_renderer)
        .Field("_extendsIslandOffset", &Paintable::_extendsIslandOffset, FieldRange::Between(0, 4));
    registry.Add<PaintableBone>("PaintableBone").Field("_mainPaintable", &PaintableBone::_mainPaintable);
}

}  // namespace daub

/*
 * Describes the metaball components, their settings assets and the types those are made of to the
 * content registry. It works from the bottom up: enums first, then the settings structs, then the
 * two feature assets, and last the components that refer to them. The strings are the names
 * content files use, and the ranges state which values a field accepts.
 */
#include "paint/MetaballRegistration.h"

#include "paint/MetaballFountain.h"
#include "paint/MetaballParticleManager.h"
#include "paint/MetaballPipeline.h"
#include "paint/RenderMetaballs.h"
#include "paint/RenderMetaballsScreenSpace.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Registration.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub {

// The check looks up the Material type itself, so a registry that already has the renderer's types
// does not get them registered a second time.
void RegisterMetaballComponents(ComponentRegistry& registry) {
    // The features name materials; a registry without the renderer's types gets them here.
    if (!registry.FindAsset(typeid(Material)))
        RegisterRenderComponents(registry);

    // Content selects the point in the frame by name, so the numeric values of the enum can change
    // without touching content. A new enumerator needs an entry here before content can name it.
    registry.AddEnum<RenderPassEvent>("RenderPassEvent",
                                      {{"BeforeOpaque", RenderPassEvent::BeforeOpaque},
                                       {"AfterOpaque", RenderPassEvent::AfterOpaque},
                                       {"AfterCameraDepth", RenderPassEvent::AfterCameraDepth},
                                       {"BeforeTransparent", RenderPassEvent::BeforeTransparent},
                                       {"AfterTransparent", RenderPassEvent::AfterTransparent},
                                       {"BeforeUI", RenderPassEvent::BeforeUI}});
    registry.AddEnum<RenderQueueType>("RenderQueueType", {{"Opaque", RenderQueueType::Opaque},
                                                          {"Transparent", RenderQueueType::Transparent}});
    // These entries match the cases MetaballPipeline::OnEnable tells apart; a further feature
    // needs a branch there as well as a name here.
    registry.AddEnum<MetaballFeature>(
        "MetaballFeature", {{"None", MetaballFeature::None},
                            {"RenderMetaballs", MetaballFeature::RenderMetaballs},
                            {"RenderMetaballsScreenSpace", MetaballFeature::RenderMetaballsScreenSpace}});

    // Shared by both features. MetaballPipeline also reads LayerMask from it to decide which
    // layers the ordinary stages skip, so the mask affects more than the feature's own drawing.
    registry.AddStruct<FilterSettings>("FilterSettings")
        .Field("RenderQueueType", &FilterSettings::RenderQueueType)
        .Field("LayerMask", &FilterSettings::LayerMask)
        .Field("PassNames", &FilterSettings::PassNames);
    registry.AddStruct<CustomCameraSettings>("CustomCameraSettings")
        .Field("overrideCamera", &CustomCameraSettings::overrideCamera)
        .Field("restoreCamera", &CustomCameraSettings::restoreCamera);
    // Nests the two structs above and the event enum, which puts the pass settings of
    // RenderMetaballs one level deeper in content than those of RenderMetaballsScreenSpace.
    registry.AddStruct<RenderObjectsSettings>("RenderObjectsSettings")
        .Field("passTag", &RenderObjectsSettings::passTag)
        .Field("Event", &RenderObjectsSettings::Event)
        .Field("filterSettings", &RenderObjectsSettings::filterSettings)
        .Field("cameraSettings", &RenderObjectsSettings::cameraSettings);

    // Downsampling starts at 1, whereas the blur settings of the other feature may go down to 0.
    registry.AddData<RenderMetaballs>("RenderMetaballs")
        .Field("blitMaterial", &RenderMetaballs::blitMaterial)
        .Field("renderObjectsSettings", &RenderMetaballs::renderObjectsSettings)
        .Field("downsamplingAmount", &RenderMetaballs::downsamplingAmount, FieldRange::AtLeast(1))
        .Field("fieldOnFloatTargets", &RenderMetaballs::fieldOnFloatTargets);
    // The keys follow the members' spelling, capitals included: this asset has BlitMaterial where
    // the other has blitMaterial. Here FilterSettings is a field name, while above it names the
    // struct type.
    registry.AddData<RenderMetaballsScreenSpace>("RenderMetaballsScreenSpace")
        .Field("PassTag", &RenderMetaballsScreenSpace::PassTag)
        .Field("Event", &RenderMetaballsScreenSpace::Event)
        .Field("FilterSettings", &RenderMetaballsScreenSpace::FilterSettings)
        .Field("BlitMaterial", &RenderMetaballsScreenSpace::BlitMaterial)
        .Field("WriteDepthMaterial", &RenderMetaballsScreenSpace::WriteDepthMaterial)
        .Field("BlurPasses", &RenderMetaballsScreenSpace::BlurPasses, FieldRange::AtLeast(0))
        .Field("BlurDistance", &RenderMetaballsScreenSpace::BlurDistance, FieldRange::AtLeast(0))
        .Field("fieldOnFloatTargets", &RenderMetaballsScreenSpace::fieldOnFloatTargets);

    // May be left unset in content; the manager then takes the particle system on its own object
    // when enabled.
    registry.Add<MetaballParticleManager>("MetaballParticleManager")
        .Field("_particleSystem", &MetaballParticleManager::_particleSystem);
    // Both assets may be filled in at once, since only the one chosen by _feature is installed.
    registry.Add<MetaballPipeline>("MetaballPipeline")
        .Field("_feature", &MetaballPipeline::_feature)
        .Field("_renderMetaballs", &MetaballPipeline::_renderMetaballs)
        .Field("_renderMetaballsScreenSpace", &MetaballPipeline::_renderMetaballsScreenSpace);
    // The upper limit of 256 equals MetaballParticleManager::MaxParticles, beyond which particles
    // are not drawn as blobs, so the two must change together. Speed and gravity have no range and
    // may be negative. _endSize has no upper limit: the size curve runs from 1 to it, so 0.4
    // shrinks a blob to 40 percent and 2 doubles it.
    registry.Add<MetaballFountain>("MetaballFountain")
        .Field("_material", &MetaballFountain::_material)
        .Field("_maxParticles", &MetaballFountain::_maxParticles, FieldRange::Between(1, 256))
        .Field("_rate", &MetaballFountain::_rate, FieldRange::AtLeast(0))
        .Field("_lifetime", &MetaballFountain::_lifetime, FieldRange::AtLeast(0))
        .Field("_speed", &MetaballFountain::_speed)
        .Field("_size", &MetaballFountain::_size, FieldRange::AtLeast(0))
        .Field("_endSize", &MetaballFountain::_endSize, FieldRange::AtLeast(0))
        .Field("_gravity", &MetaballFountain::_gravity)
        .Field("_spread", &MetaballFountain::_spread, FieldRange::Between(0, 90))
        .Field("_color", &MetaballFountain::_color);
}

}  // namespace daub

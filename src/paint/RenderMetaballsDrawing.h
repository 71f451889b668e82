#pragma once
// What both metaball features share: the pipeline's settings record for drawing a filtered set of objects,
// the set-up of drawing made from it, and the materials and targets of the float-field path.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderPass.h"

namespace daub {

class Material;

enum class RenderQueueType { Opaque, Transparent };

struct FilterSettings {
    daub::RenderQueueType RenderQueueType = daub::RenderQueueType::Opaque;
    int LayerMask = 0;
    std::vector<std::string> PassNames;
};

struct CustomCameraSettings {
    bool overrideCamera = false;
    bool restoreCamera = true;
};

struct RenderObjectsSettings {
    std::string passTag = "RenderObjectsFeature";
    RenderPassEvent Event = RenderPassEvent::AfterOpaque;
    FilterSettings filterSettings;
    CustomCameraSettings cameraSettings;
};

// Queue range, layers, pass tags and sorting of a metaball pass, fixed at its construction.
struct MetaballDrawSetup {
    RenderQueueType queueType = RenderQueueType::Opaque;
    FilteringSettings filtering;
    std::vector<std::string> shaderTags;

    MetaballDrawSetup() = default;
    MetaballDrawSetup(RenderQueueType queue, int layerMask, const std::vector<std::string>& passNames);
    // Sorted back to front for the transparent queue, as opaque geometry otherwise.
    DrawingSettings Drawing(std::shared_ptr<Material> overrideMaterial = nullptr, int overridePass = 0) const;
};

// The passes read the camera depth texture, which exists from AfterOpaque on: an earlier event is
// reported (naming `feature`) and moved there.
RenderPassEvent EventAfterCameraDepth(RenderPassEvent event, const char* feature);

// The pass tag of the blob material's pass that adds each blob's field to a float target.
inline constexpr const char* kMetaballAccumulateTag = "MetaballAccumulate";

// The float-field path: blobs add their field into a 16-bit float target and a threshold copy turns
// the field into the glossy blob image. Null where the GPU cannot draw into a float target or the
// threshold shader is missing: the literal 8-bit path draws then.
std::shared_ptr<Material> MakeFieldThresholdMaterial();

// The part of the camera's target that the blob renderers the filter selects can touch, padded by
// `padPixels`, as (xMin, yMin, xMax, yMax) in 0..1 of the target: what the passes' copies cover, so that
// their cost follows the blobs' screen area. Zero area when no such renderer has anything to draw.
Vector4 BlobScreenRegion(const CameraData& camera, const FilteringSettings& filtering, float padPixels);
inline bool IsEmptyRegion(const Vector4& r) {
    return !(r.z > r.x && r.w > r.y);
}

// Sets `format` of a metaball target: 8-bit, or half float for the field.
RenderTextureDescriptor MetaballTargetDescriptor(const RenderTextureDescriptor& camera, int divisor,
                                                 bool field);

}  // namespace daub

/*
 * Holds the decisions that the metaball passes share: which objects to draw and how to sort them,
 * when to run, whether the float path is possible, which part of the screen to copy and what the
 * targets look like. MetaballDrawSetup fixes the filter at construction, and the same filter later
 * drives both the draw call and BlobScreenRegion, so the copied area matches the drawn blobs. The
 * other functions are stateless apart from looking up the current device and render system.
 */
#include "paint/RenderMetaballsDrawing.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace daub {

// An empty list of pass names means the standard tags, not that nothing is drawn. The mask becomes
// unsigned, so -1 selects all 32 layers.
MetaballDrawSetup::MetaballDrawSetup(RenderQueueType queue, int layerMask,
                                     const std::vector<std::string>& passNames)
    : queueType(queue),
      filtering{queue == RenderQueueType::Transparent ? RenderQueueRange::Transparent()
                                                      : RenderQueueRange::Opaque(),
                static_cast<std::uint32_t>(layerMask)},
      shaderTags(passNames.empty() ? StandardPassTags() : passNames) {}

DrawingSettings MetaballDrawSetup::Drawing(std::shared_ptr<Material> overrideMaterial,
                                           int overridePass) const {
    DrawingSettings drawing;
    drawing.passTags = shaderTags;
    drawing.sorting = queueType == RenderQueueType::Transparent ? SortingCriteria::CommonTransparent
                                                                : SortingCriteria::CommonOpaque;
    drawing.overrideMaterial = std::move(overrideMaterial);
    drawing.overridePass = overridePass;
    return drawing;
}

// The comparison relies on the enumerators being declared in the order in which the events happen.
RenderPassEvent EventAfterCameraDepth(RenderPassEvent event, const char* feature) {
    if (event >= RenderPassEvent::AfterOpaque)
        return event;
    Log::Warning(
        std::string(feature) +
        ": the event BeforeOpaque comes before the camera depth texture; the passes run AfterOpaque");
    return RenderPassEvent::AfterOpaque;
}

std::shared_ptr<Material> MakeFieldThresholdMaterial() {
    const GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || device->IsNull())
        return nullptr;
    const DeviceCaps& caps = device->Caps();
    if (!caps.halfColorTargets && !caps.floatColorTargets)
        return nullptr;
    auto shader = Shader::Find("Hidden/MetaballThreshold");
    return shader ? std::make_shared<Material>(shader) : nullptr;
}

// Projects the corners of the blobs' world boxes to the screen and returns the rectangle around
// them. It errs on the large side, because a box is bigger than what it holds.
Vector4 BlobScreenRegion(const CameraData& camera, const FilteringSettings& filtering, float padPixels) {
    const RenderSystem* system = RenderSystem::Find();
    if (!system)
        return Vector4(0.0f);
    const Matrix4x4 viewProjection = camera.view.projection * camera.view.view;
    // The limits start reversed so that the first corner can pull them inward.
    Vector2 lo(1.0f), hi(0.0f);
    bool any = false;
    for (Renderer* renderer : system->Renderers()) {
        // The shift binds tighter than the &, so this tests the renderer's layer bit: layer 3 with
        // mask 8 gives 8 >> 3 & 1 = 1.
        if (!renderer->IsActiveAndEnabled() || !(filtering.layerMask >> renderer->Layer() & 1u))
            continue;
        if (auto* particles = dynamic_cast<ParticleSystemRenderer*>(renderer);
            particles && particles->ParticleCount() == 0)
            continue;
        const Bounds bounds = renderer->WorldBounds();
        // The three low bits of the counter pick the signs of x, y and z: corner 5 is binary 101,
        // giving (+1, -1, +1).
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                               (corner & 4) ? 1.0f : -1.0f);
            const Vector4 clip = viewProjection * Vector4(bounds.center + bounds.extents * sign, 1.0f);
            // A box reaching behind the camera can cover any part of the screen.
            if (clip.w <= 1e-4f)
                return Vector4(0.0f, 0.0f, 1.0f, 1.0f);
            // The divide by w gives -1..1 across the screen, which is mapped to 0..1: clip.x = -w
            // becomes 0 and clip.x = 0 becomes 0.5.
            const Vector2 uv = Vector2(clip.x, clip.y) / clip.w * 0.5f + 0.5f;
            lo = glm::min(lo, uv);
            hi = glm::max(hi, uv);
        }
        any = true;
    }
    if (!any)
        return Vector4(0.0f);
    // Turns pixels into fractions of the target: 14 pixels are 0.01 of a width of 1400. The lower
    // bound of 1 avoids dividing by zero.
    const Vector2 pad(padPixels / static_cast<float>(std::max(1, camera.targetDescriptor.width)),
                      padPixels / static_cast<float>(std::max(1, camera.targetDescriptor.height)));
    lo = glm::clamp(lo - pad, Vector2(0.0f), Vector2(1.0f));
    hi = glm::clamp(hi + pad, Vector2(0.0f), Vector2(1.0f));
    return Vector4(lo, hi);
}

// All but size and colour format is taken over from the camera. The integer division drops the
// remainder, so 1921 / 4 gives 480, and a side never falls below 1 pixel.
RenderTextureDescriptor MetaballTargetDescriptor(const RenderTextureDescriptor& camera, int divisor,
                                                 bool field) {
    RenderTextureDescriptor d = camera;
    const int by = divisor < 1 ? 1 : divisor;
    d.width = std::max(1, camera.width / by);
    d.height = std::max(1, camera.height / by);
    d.colorFormat = field ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::ARGB32;
    return d;
}

}  // namespace daub

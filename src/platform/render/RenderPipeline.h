#pragma once
// The forward pipeline: per camera, clear, opaque geometry, the camera depth texture, transparent
// geometry and particles, with the features' passes at their events (see RenderPass.h).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/ExecutionState.h"
#include "platform/render/RenderPass.h"

namespace daub {

class RenderPipeline {
public:
    void AddFeature(std::shared_ptr<RenderFeature> feature);
    bool RemoveFeature(const RenderFeature& feature);
    const std::vector<std::shared_ptr<RenderFeature>>& Features() const { return _features; }

    // Layers the ordinary opaque and transparent stages draw (features may draw the others).
    std::uint32_t OpaqueLayerMask() const { return _opaqueMask; }
    void SetOpaqueLayerMask(std::uint32_t mask) { _opaqueMask = mask; }
    std::uint32_t TransparentLayerMask() const { return _transparentMask; }
    void SetTransparentLayerMask(std::uint32_t mask) { _transparentMask = mask; }

    // Renders one camera into `target`; `visible` is what it sees.
    void RenderCamera(const CameraData& camera, const std::shared_ptr<RenderTexture>& target,
                      const std::vector<VisibleItem>& visible);
    // Frees per-camera resources of cameras not rendered since the last call.
    void EndFrame();

private:
    void RunPasses(RenderPassEvent event, ExecutionState& state, const CameraData& camera,
                   const std::vector<VisibleItem>& visible);
    void MakeDepthTexture(const CameraData& camera, const std::shared_ptr<RenderTexture>& target);

    std::vector<std::shared_ptr<RenderFeature>> _features;
    std::uint32_t _opaqueMask = 0xFFFFFFFFu;
    std::uint32_t _transparentMask = 0xFFFFFFFFu;
    RenderPassQueue _queue;
    struct DepthSlot {
        std::shared_ptr<RenderTexture> texture;
        bool used = false;
    };
    std::unordered_map<const Camera*, DepthSlot> _depth;
};

}  // namespace daub

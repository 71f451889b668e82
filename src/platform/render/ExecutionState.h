#pragma once
// The state command buffers run in: the current target, the camera's target and the view.
#include <memory>
#include <vector>

#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderView.h"

namespace daub {

class Material;
class Renderer;

struct ExecutionState {
    std::shared_ptr<RenderTexture> cameraTarget;
    std::shared_ptr<RenderTexture> target;
    // Drawn into together with `target` while `target` is still the one it was set with.
    std::shared_ptr<RenderTexture> second, secondWith;
    RenderView view;
    RenderView cameraView;
    bool scissor = false;
    RectInt scissorRect;
};

// One material slot of a renderer a camera sees.
struct VisibleItem {
    Renderer* renderer = nullptr;
    const Material* material = nullptr;
    int subMesh = 0;
    int queue = 2000;
    int sortingOrder = 0;
    float distance = 0.0f;  // squared, camera to the bounds' centre
};

// Runs the buffer's commands now in `state`.
void ExecuteCommands(const CommandBuffer& buffer, ExecutionState& state);
// Binds state.target (with state.second when they were set together; creating them on the GPU if needed)
// with the state's scissor; false without one.
bool BindTarget(ExecutionState& state);
// The texture an identifier names in this state; null when it names nothing.
std::shared_ptr<Texture> ResolveTexture(const RenderTargetIdentifier& id, const ExecutionState& state);
// The state Graphics::ExecuteCommandBuffer uses: the rendering camera's while one renders.
ExecutionState* ActiveExecutionState();
void SetActiveExecutionState(ExecutionState* state);

}  // namespace daub

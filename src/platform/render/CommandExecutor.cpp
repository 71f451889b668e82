// Running recorded commands against the device.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/DrawSubmit.h"
#include "platform/render/ExecutionState.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace daub {

namespace {

// Not owned: whoever sets it must set it back to null or to another state before the pointed-to
// state is destroyed.
ExecutionState* s_active = nullptr;

// Keyed by shader property id and shared by every execution, so a temporary acquired by one
// command buffer stays available to later ones until a ReleaseTemporary command names its id.
std::unordered_map<int, std::shared_ptr<RenderTexture>>& Temporaries() {
    static std::unordered_map<int, std::shared_ptr<RenderTexture>> temporaries;
    return temporaries;
}

// Resolves an identifier and narrows it to a render texture. Kind None gives null quietly, as it
// means "no target"; any other kind that resolves to nothing, or to a plain texture, is logged
// before null is returned.
std::shared_ptr<RenderTexture> AsTarget(const RenderTargetIdentifier& id, const ExecutionState& state) {
    auto texture = std::dynamic_pointer_cast<RenderTexture>(ResolveTexture(id, state));
    if (!texture && id.GetKind() != RenderTargetIdentifier::Kind::None)
        Log::Error("CommandBuffer: the render target " +
                   (id.GetKind() == RenderTargetIdentifier::Kind::PropertyId
                        ? "'" + Shader::PropertyName(id.PropertyId()) + "'"
                        : std::string("given")) +
                   " is not a render texture");
    return texture;
}

// A negative size is a divisor of the camera size: -1 is full size, and -2 on a 1920 wide camera
// gives 960. The result never drops below one, so -4 on a size of 3 gives 1 rather than 0. Sizes
// of zero or more pass through unchanged.
int Relative(int size, int cameraSize) {
    return size >= 0 ? size : std::max(1, cameraSize / -size);
}

// Visitor with one overload per command type, chosen by std::visit. It holds the state by
// reference, so a target, scissor or view set by one command is what the following commands draw
// with.
struct Runner {
    ExecutionState& state;

    void operator()(const command::SetTarget& c) {
        auto t = AsTarget(c.target, state);
        if (!t)
            return;
        // The main target is replaced before the second is resolved, so a second identifier of
        // kind CurrentActive means the new target. When the main one fails to resolve, the
        // previous target and its pairing stay as they were.
        state.target = std::move(t);
        state.second =
            c.second.GetKind() == RenderTargetIdentifier::Kind::None ? nullptr : AsTarget(c.second, state);
        // Remembers which target the second belongs to. BindTarget pairs them only while that
        // target is current, so a blit elsewhere draws to its destination alone without having to
        // clear the second.
        state.secondWith = state.second ? state.target : nullptr;
    }
    void operator()(const command::ClearTarget& c) {
        // A successful bind guarantees a non-null target, which the next lines dereference. The
        // requested clears are masked by what the target has, so a depth clear on a colour-only
        // target is dropped.
        if (BindTarget(state))
            GraphicsDevice::Current()->Clear(c.color && state.target->HasColor(), c.value,
                                             c.depth && state.target->HasDepth(), c.depthValue);
    }
    void operator()(const command::DrawRenderer& c) {
        Renderer* renderer = c.renderer.Get();
        // The renderer is looked up at execution, not at recording, so a reference that now yields
        // null skips the draw.
        if (!renderer || !BindTarget(state))
            return;
        DrawRendererNow(*renderer, c.material.get(), c.subMesh, c.pass, state.view, c.triangles.get());
    }
    void operator()(const command::DrawMesh& c) {
        if (!c.mesh || !BindTarget(state))
            return;
        // An empty block is passed as null, which lets the property lookup skip that level.
        DrawMeshNow(*c.mesh, c.matrix, c.material.get(), c.subMesh, c.pass,
                    c.block.IsEmpty() ? nullptr : &c.block.Sheet());
    }
    void operator()(const command::Blit& c) {
        // Both ends are resolved before the current target changes; otherwise a source of kind
        // CurrentActive would come out as the destination.
        std::shared_ptr<Texture> source = ResolveTexture(c.source, state);
        std::shared_ptr<RenderTexture> dest = AsTarget(c.dest, state);
        if (!dest)
            return;
        if (source == dest) {
            // Reading the target being drawn is undefined: go through a copy.
            auto copy = RenderTexture::GetTemporary(dest->Descriptor(), dest->Filter());
            // The copy is filled by an ordinary blit, so it has to become the current target for a
            // moment; the real destination is set again below.
            state.target = copy;
            if (BindTarget(state))
                DrawBlitNow(source, nullptr, -1);
            // The source now shares ownership of the copy, so the texture object outlives its
            // release on the next line and can still be read by the final draw.
            source = copy;
            RenderTexture::ReleaseTemporary(copy);
        }
        // The destination stays the current target after the blit, so later draws in the list go
        // there too.
        state.target = dest;
        if (BindTarget(state))
            DrawBlitNow(source, c.material.get(), c.pass, c.region);
    }
    void operator()(const command::SetGlobal& c) {
        PropertySheet& g = Shader::Globals();
        switch (c.type) {
            case PropertyType::Float:
                g.SetFloat(c.id, c.values[0]);
                break;
            case PropertyType::Int:
                // Recorded values are held as floats whatever the property type, hence the cast
                // back.
                g.SetInt(c.id, static_cast<int>(c.values[0]));
                break;
            case PropertyType::Vector:
                g.SetVector(c.id, {c.values[0], c.values[1], c.values[2], c.values[3]});
                break;
            case PropertyType::Matrix: {
                Matrix4x4 m;
                // Copies 16 floats in the matrix's own memory order, so the command must carry at
                // least that many.
                std::memcpy(&m[0][0], c.values.data(), sizeof m);
                g.SetMatrix(c.id, m);
                break;
            }
            case PropertyType::FloatArray:
                g.SetFloatArray(c.id, c.values);
                break;
            case PropertyType::VectorArray:
                // Views the flat floats as groups of four without copying: 8 floats make 2
                // vectors, and a remainder short of four is left out.
                g.SetVectorArray(c.id,
                                 {reinterpret_cast<const Vector4*>(c.values.data()), c.values.size() / 4});
                break;
            case PropertyType::MatrixArray:
                break;
            case PropertyType::Texture:
                // Resolved when the command runs, so a temporary acquired earlier in the same list
                // can be made global under another id.
                g.SetTexture(c.id, ResolveTexture(c.texture, state));
                break;
        }
    }
    void operator()(const command::GetTemporary& c) {
        // Relative sizes follow the camera's target when there is one, since it may differ in size
        // from the screen.
        const int cw = state.cameraTarget ? state.cameraTarget->Width() : Screen::Width();
        const int ch = state.cameraTarget ? state.cameraTarget->Height() : Screen::Height();
        RenderTextureDescriptor d = c.descriptor;
        d.width = Relative(d.width, cw);
        d.height = Relative(d.height, ch);
        auto& temps = Temporaries();
        // An id requested again without a release gives its earlier texture back first;
        // overwriting the map entry alone would lose track of it.
        if (auto it = temps.find(c.id); it != temps.end())
            RenderTexture::ReleaseTemporary(it->second);
        auto texture = RenderTexture::GetTemporary(d, c.filter);
        if (!texture)
            return;
        texture->SetName(Shader::PropertyName(c.id));
        temps[c.id] = texture;
        // Also published as a global, so materials that sample this id see the temporary without a
        // separate SetGlobal command.
        Shader::Globals().SetTexture(c.id, texture);
    }
    void operator()(const command::ReleaseTemporary& c) {
        auto& temps = Temporaries();
        auto it = temps.find(c.id);
        if (it == temps.end())
            return;
        // The global is removed only if it still refers to this temporary; a later SetGlobal may
        // have put another texture under the id, and that one must survive. The comparison needs
        // the map entry, so it comes before the erase.
        if (Shader::Globals().GetTexture(c.id) == it->second)
            Shader::Globals().Remove(c.id);
        RenderTexture::ReleaseTemporary(it->second);
        temps.erase(it);
    }
    void operator()(const command::SetScissor& c) {
        // Only recorded here. The device receives it at the next BindTarget, which clears, draws
        // and blits all go through.
        state.scissor = c.enabled;
        state.scissorRect = c.rect;
    }
    void operator()(const command::CopyRect& c) {
        std::shared_ptr<RenderTexture> source = AsTarget(c.source, state);
        std::shared_ptr<RenderTexture> dest = AsTarget(c.dest, state);
        GraphicsDevice* device = GraphicsDevice::Current();
        if (!source || !dest || !device)
            return;
        if (source->Width() != dest->Width() || source->Height() != dest->Height() ||
            source->Format() != dest->Format() || !source->HasColor() || !dest->HasColor()) {
            Log::Error("CommandBuffer: CopyTexture needs two colour render textures of one size and format");
            return;
        }
        // Clips the rectangle to the texture: x = -10 with width 50 becomes 0 to 40. A rectangle
        // wholly outside ends with x1 <= x0 or y1 <= y0 and is skipped without an error.
        const int x0 = std::max(c.rect.x, 0), y0 = std::max(c.rect.y, 0);
        const int x1 = std::min(c.rect.x + c.rect.width, source->Width());
        const int y1 = std::min(c.rect.y + c.rect.height, source->Height());
        const GpuId from = source->GpuFramebuffer(), to = dest->GpuFramebuffer();
        if (x1 <= x0 || y1 <= y0 || from == 0 || to == 0 || source == dest)
            return;
        device->CopyColor(from, to, {x0, y0, x1 - x0, y1 - y0});
    }
    void operator()(const command::SetViewProjection& c) {
        // The matrices change but the pixel size of the current view is kept. The globals are
        // refreshed as well, because shaders read the view from them while DrawRenderer passes the
        // view itself.
        state.view = RenderView::FromMatrices(c.view, c.projection, state.view.width, state.view.height);
        ApplyViewGlobals(state.view);
    }
};

}  // namespace

std::shared_ptr<Texture> ResolveTexture(const RenderTargetIdentifier& id, const ExecutionState& state) {
    switch (id.GetKind()) {
        case RenderTargetIdentifier::Kind::None:
            return nullptr;
        case RenderTargetIdentifier::Kind::Texture:
            return id.GetTexture();
        case RenderTargetIdentifier::Kind::PropertyId: {
            // Live temporaries win over globals of the same id, so a global set later under that
            // id does not redirect commands that name the temporary.
            auto& temps = Temporaries();
            if (auto it = temps.find(id.PropertyId()); it != temps.end())
                return it->second;
            return Shader::Globals().GetTexture(id.PropertyId());
        }
        case RenderTargetIdentifier::Kind::CameraTarget:
            return state.cameraTarget;
        case RenderTargetIdentifier::Kind::CurrentActive:
            return state.target;
    }
    return nullptr;
}

bool BindTarget(ExecutionState& state) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || !state.target)
        return false;
    // The second target counts only beside the target it was set with; after a switch to another
    // one it is ignored, and it applies again if the first returns.
    const bool paired = state.second && state.secondWith == state.target;
    const GpuId framebuffer =
        paired ? state.target->GpuFramebufferWith(*state.second) : state.target->GpuFramebuffer();
    if (framebuffer == 0) {
        if (paired)
            Log::Error(
                "CommandBuffer: two render targets that cannot be drawn together (both colour, one size, "
                "one sample)");
        return false;
    }
    device->BindFramebuffer(framebuffer, state.target->Width(), state.target->Height());
    // Sent on every bind, null included, so a rectangle from an earlier draw cannot linger once
    // the scissor is turned off.
    device->SetScissor(state.scissor ? &state.scissorRect : nullptr);
    return true;
}

// Runs the commands in recorded order. Targets and view stay changed in the state afterwards, so a
// second buffer run with the same state carries on from them.
void ExecuteCommands(const CommandBuffer& buffer, ExecutionState& state) {
    Runner runner{state};
    for (const Command& c : buffer.Commands())
        std::visit(runner, c);
    // A scissor never outlives the list that set it.
    if (state.scissor) {
        state.scissor = false;
        if (GraphicsDevice* device = GraphicsDevice::Current())
            device->SetScissor(nullptr);
    }
}

ExecutionState* ActiveExecutionState() {
    return s_active;
}
void SetActiveExecutionState(ExecutionState* state) {
    s_active = state;
}

}  // namespace daub

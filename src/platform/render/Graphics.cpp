/*
 * Runs command buffers at once, reads texture pixels back to the CPU and answers format queries.
 * Blit wraps its arguments in a one-command buffer and goes through ExecuteCommandBuffer, which
 * picks the execution state. ReadPixels draws a depth-only source into a temporary colour texture
 * and then calls itself on that.
 */
#include "platform/render/Graphics.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawSubmit.h"
#include "platform/render/ExecutionState.h"
#include "platform/render/RenderSystem.h"

namespace daub {

namespace {

ExecutionState DefaultState() {
    ExecutionState state;
    if (RenderSystem* system = RenderSystem::Find()) {
        state.cameraTarget = state.target = system->ScreenTarget();
        if (const Camera* main = Camera::Main())
            state.view = main->View();
    }
    // Copied last so that it picks up the main camera's view when there is one.
    state.cameraView = state.view;
    return state;
}

}  // namespace

void Graphics::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    // A buffer run during a render pass uses the state already in force; a fresh default state
    // would aim it at the screen target instead.
    if (ExecutionState* active = ActiveExecutionState()) {
        ExecuteCommands(buffer, *active);
        return;
    }
    ExecutionState state = DefaultState();
    ApplyViewGlobals(state.view);
    ExecuteCommands(buffer, state);
}

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                    std::shared_ptr<Material> material, int pass) {
    CommandBuffer cmd("Blit");
    cmd.Blit(RenderTargetIdentifier(source), RenderTargetIdentifier(dest), std::move(material), pass);
    ExecuteCommandBuffer(cmd);
}

bool Graphics::ReadPixels(RenderTexture& source, const RectInt& rect, std::vector<Color>& out) {
    GraphicsDevice* device = GraphicsDevice::Current();
    out.clear();
    if (!device || device->IsNull())
        return false;
    // The far edges may touch the texture's border: on a texture 100 wide, x 60 with width 40
    // passes and width 41 fails.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > source.Width() || rect.y + rect.height > source.Height()) {
        Log::Error("Graphics::ReadPixels: the rectangle lies outside the " + std::to_string(source.Width()) +
                   "x" + std::to_string(source.Height()) + " texture");
        return false;
    }
    if (!source.HasColor()) {
        // Depth cannot be read directly: draw it into a float colour target first.
        const RenderTextureFormat f = SupportsRenderTextureFormat(RenderTextureFormat::ARGBFloat)
                                          ? RenderTextureFormat::ARGBFloat
                                          : RenderTextureFormat::ARGB32;
        RenderTexture colour(source.Width(), source.Height(), 0, f);
        // Aliasing an empty shared_ptr gives a pointer that owns nothing, so neither the caller's
        // texture nor the stack object below is deleted through it. Both pointers are good only
        // during this call.
        auto depth = std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, &source);
        ExecutionState state;
        state.target = std::shared_ptr<RenderTexture>(std::shared_ptr<RenderTexture>{}, &colour);
        if (!BindTarget(state))
            return false;
        DrawBlitNow(depth, nullptr, -1);
        return ReadPixels(colour, rect, out);
    }
    const GpuId framebuffer = source.GpuResolvedFramebuffer();
    if (framebuffer == 0)
        return false;
    const std::size_t n = static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height);
    // ARGB32 is read as bytes and converted; the other formats are read as floats straight into
    // `out`, which relies on Color being four packed floats.
    if (source.Format() == RenderTextureFormat::ARGB32) {
        std::vector<ColorRGBA8> bytes(n);
        if (!device->ReadPixels(framebuffer, rect, false, bytes.data()))
            return false;
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = Color::FromRGBA8(bytes[i]);
        return true;
    }
    out.resize(n);
    if (!device->ReadPixels(framebuffer, rect, true, out.data())) {
        out.clear();
        return false;
    }
    return true;
}

int Graphics::PrewarmShaders() {
    return Shader::PrewarmAll();
}

bool Graphics::SupportsRenderTextureFormat(RenderTextureFormat format) {
    const GraphicsDevice* device = GraphicsDevice::Current();
    if (!device)
        return false;
    // A format counts as supported when the device's capabilities leave it unchanged; Default
    // passes whatever it resolves to.
    return RenderTexture::Resolve(format, device->Caps()) == format ||
           (format == RenderTextureFormat::Default);
}

}  // namespace daub

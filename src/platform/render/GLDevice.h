#pragma once
// The OpenGL ES 3 device: one GL context, made current for the device's life. The context is an
// EGL surfaceless one (headless: every frame goes into framebuffer objects), an SDL window's or, in a
// browser, a canvas's WebGL 2 context.
#include <unordered_map>

#include "platform/render/GraphicsDevice.h"

namespace daub {

class GLDevice final : public GraphicsDevice {
public:
    struct Context;  // EGL, SDL or browser handles; defined where the headers are
    GLDevice(std::unique_ptr<Context> context, int width, int height, bool floatTargets);
    ~GLDevice() override;

    static std::unique_ptr<GLDevice> MakeHeadless(const HeadlessOptions& options);
    static std::unique_ptr<GLDevice> MakeWindowed(SDL_Window* window);
    static std::unique_ptr<GLDevice> MakeForCanvas(const std::string& selector);
    bool Activate();

    bool IsNull() const override { return false; }
    GpuId CreateTexture(const GpuTextureDesc& desc, const void* pixels) override;
    void UploadTexture(GpuId texture, const GpuTextureDesc& desc, const void* pixels) override;
    void SetSampling(GpuId texture, const GpuTextureDesc& desc) override;
    void DestroyTexture(GpuId texture) override;
    GpuId CreateFramebuffer(GpuId color, GpuId depth) override;
    GpuId CreatePairFramebuffer(GpuId first, GpuId second) override;
    void DestroyFramebuffer(GpuId framebuffer) override;
    GpuId CreateMultisampleFramebuffer(int width, int height, int samples, bool depth) override;
    void ResolveFramebuffer(GpuId from, GpuId to, int width, int height, bool color, bool depth) override;
    GpuId CreateBuffer(GpuBufferKind kind, std::size_t bytes, const void* data, bool dynamic) override;
    void UpdateBuffer(GpuId buffer, GpuBufferKind kind, std::size_t bytes, const void* data) override;
    void DestroyBuffer(GpuId buffer) override;
    GpuProgramResult CreateProgram(const std::string& vertex, const std::string& fragment) override;
    void DestroyProgram(GpuId program) override;
    void BindFramebuffer(GpuId framebuffer, int width, int height) override;
    void Clear(bool color, const Color& value, bool depth, float depthValue) override;
    void Draw(const GpuDrawCall& call) override;
    void CopyDepth(GpuId from, GpuId to, int width, int height) override;
    void CopyColor(GpuId from, GpuId to, const RectInt& rect) override;
    void SetScissor(const RectInt* rect) override;
    void ClearFramebuffer(GpuId framebuffer, bool color, bool depth) override;
    bool ReadPixels(GpuId framebuffer, const RectInt& rect, bool asFloat, void* out) override;
    void Present(GpuId framebuffer, int width, int height) override;
    void DrawableSize(int& width, int& height) const override;

private:
    // Checks the bound framebuffer being made, binds the target back and counts it; zero (and the
    // framebuffer deleted) when it is incomplete.
    GpuId FinishFramebuffer(GpuId fbo);
    void QueryCaps(bool floatTargets);
    void ApplyState(const RenderState& state);

    std::unique_ptr<Context> _context;
    int _width, _height;
    GpuId _boundFramebuffer = 0;
    bool _stateKnown = false;
    bool _scissor = false;
    RenderState _state;
    std::unordered_map<GpuId, std::int64_t> _textureBytes;
    std::unordered_map<GpuId, std::int64_t> _bufferBytes;
    struct Renderbuffers {
        GpuId color = 0, depth = 0;
        std::int64_t bytes = 0;
    };
    std::unordered_map<GpuId, Renderbuffers> _multisampled;  // by framebuffer: the storage it owns
};

}  // namespace daub

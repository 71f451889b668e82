#pragma once
// A texture that can be drawn into: colour (8-bit or float formats) and optionally a depth buffer,
// which shaders can sample too. Created blank (colour zero, depth one) on Create or on first use.
// Float formats fall back to what the GPU can draw into (half, then 8-bit), with a warning.
#include <cstdint>
#include <memory>

#include "platform/render/Texture.h"

namespace daub {

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    int depthBufferBits = 0;  // 0 (none), 16 or 24; every depth buffer is stored with 24 bits
    // Samples per pixel wanted for 8-bit colour targets: smooth edges where the GPU multisamples (capped
    // at what it offers); 1 or any other format draws one sample.
    int antiAliasing = 1;
    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 0,
                  RenderTextureFormat format = RenderTextureFormat::Default);
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(const RenderTexture& other);
    ~RenderTexture() override;

    const RenderTextureDescriptor& Descriptor() const { return _desc; }
    // The format in use: the requested one, or its fallback once created on a GPU without it.
    RenderTextureFormat Format() const { return _format; }
    int Depth() const { return _desc.depthBufferBits; }
    bool HasColor() const { return _desc.colorFormat != RenderTextureFormat::Depth; }
    bool HasDepth() const { return !HasColor() || _desc.depthBufferBits > 0; }
    // Size, format and depth can change only while not created.
    bool SetDescriptor(const RenderTextureDescriptor& descriptor);

    bool Create();
    // Frees the GPU storage; the object stays and is created blank again on its next use.
    void Release();
    bool IsCreated() const { return _created; }

    // Samples per pixel in use once created: 1 unless antiAliasing asked for more and the GPU gave them.
    int Samples() const { return _samples; }

    // The colour, or the depth of a depth-only texture; a multisampled texture's samples are averaged
    // into it first when drawn since.
    GpuId GpuTexture() override;
    GpuId GpuDepthTexture();
    // The framebuffer to draw into (the multisampled one when there is one).
    GpuId GpuFramebuffer();
    // The framebuffer of the plain textures with the colour up to date: the one to read pixels from.
    GpuId GpuResolvedFramebuffer();
    // A framebuffer drawing fragment output 0 into this texture's colour and output 1 into `second`'s, both
    // single-sampled colour textures of one size; zero when they cannot be paired.
    GpuId GpuFramebufferWith(RenderTexture& second);

    // Pooled textures for passes within a frame; a released one is reused by the next request
    // with the same descriptor and freed after some frames unused.
    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor,
                                                       FilterMode filter = FilterMode::Bilinear);
    static std::shared_ptr<RenderTexture> GetTemporary(
        int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Called once a frame; frees pooled textures unused for `idleFrames` frames.
    static void TrimTemporaries(int idleFrames = 8);
    static int PooledCount();

    // What `format` becomes on a GPU with these capabilities.
    static RenderTextureFormat Resolve(RenderTextureFormat format, const DeviceCaps& caps);

protected:
    GpuFormat SampledFormat() const override;

private:
    bool EnsureGpu();
    void ResolveSamples(bool color, bool depth);

    RenderTextureDescriptor _desc;
    RenderTextureFormat _format;
    bool _created = false;
    GpuHandle _color{GpuKind::Texture};
    GpuHandle _depth{GpuKind::Texture};
    GpuHandle _framebuffer{GpuKind::Framebuffer};
    GpuHandle _multisampled{GpuKind::Framebuffer};
    // The pair framebuffer and what it was made over: the second texture's GPU storage by its generation,
    // since a freed texture's id is handed out again.
    GpuHandle _pairFramebuffer{GpuKind::Framebuffer};
    std::uint64_t _pairGeneration = 0;
    std::uint64_t _generation = 0;  // new GPU storage, new number (unique in the process)
    int _samples = 1;
    // Drawn into the multisampled framebuffer since its colour / depth were last resolved.
    bool _colorStale = false, _depthStale = false;
};

}  // namespace daub

/*
 * Declares a graphics device whose drawing, upload and binding calls are empty, so that code
 * written against GraphicsDevice can run without a GPU. The create and destroy calls do real
 * accounting through the id counter and the two size maps below. Construct it with a drawable
 * size, then call Activate to make it the current device.
 */
#pragma once
// A device that does no GPU work: ids are handed out and sizes counted, nothing is drawn.
#include <unordered_map>

#include "platform/render/GraphicsDevice.h"

namespace daub {

class NullDevice final : public GraphicsDevice {
public:
    NullDevice(int width, int height);
    // Becomes the process's device and sets the screen size.
    bool Activate();

    bool IsNull() const override { return true; }
    GpuId CreateTexture(const GpuTextureDesc& desc, const void* pixels) override;
    // Uploading does not touch the byte count, which was settled by the description given to
    // CreateTexture.
    void UploadTexture(GpuId, const GpuTextureDesc&, const void*) override {}
    void SetSampling(GpuId, const GpuTextureDesc&) override {}
    void DestroyTexture(GpuId texture) override;
    GpuId CreateFramebuffer(GpuId color, GpuId depth) override;
    GpuId CreatePairFramebuffer(GpuId first, GpuId second) override;
    void DestroyFramebuffer(GpuId framebuffer) override;
    // Hands out no id and counts no framebuffer, so callers get 0 here.
    GpuId CreateMultisampleFramebuffer(int, int, int, bool) override { return 0; }
    void ResolveFramebuffer(GpuId, GpuId, int, int, bool, bool) override {}
    GpuId CreateBuffer(GpuBufferKind kind, std::size_t bytes, const void* data, bool dynamic) override;
    void UpdateBuffer(GpuId buffer, GpuBufferKind kind, std::size_t bytes, const void* data) override;
    void DestroyBuffer(GpuId buffer) override;
    GpuProgramResult CreateProgram(const std::string& vertex, const std::string& fragment) override;
    void DestroyProgram(GpuId program) override;
    void BindFramebuffer(GpuId, int, int) override {}
    void Clear(bool, const Color&, bool, float) override {}
    void Draw(const GpuDrawCall&) override {}
    void CopyDepth(GpuId, GpuId, int, int) override {}
    void CopyColor(GpuId, GpuId, const RectInt&) override {}
    void SetScissor(const RectInt*) override {}
    void ClearFramebuffer(GpuId, bool, bool) override {}
    // False tells the caller that the destination was not written.
    bool ReadPixels(GpuId, const RectInt&, bool, void*) override { return false; }
    void Present(GpuId, int, int) override {}
    void DrawableSize(int& width, int& height) const override {
        width = _width;
        height = _height;
    }

private:
    int _width, _height;
    // Starts at 1 because 0 means no object; all kinds of object share the counter, so their ids
    // never coincide.
    GpuId _next = 1;
    std::unordered_map<GpuId, std::int64_t> _textureBytes;
    std::unordered_map<GpuId, std::int64_t> _bufferBytes;
};

}  // namespace daub

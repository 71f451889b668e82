#pragma once
// Base of the textures a shader can sample: size, filtering and wrapping. The GPU copy is made on
// first use under a device.
#include <string>

#include "platform/render/GpuHandle.h"
#include "platform/render/RenderTypes.h"

namespace daub {

class Texture {
public:
    virtual ~Texture() = default;

    int Width() const { return _width; }
    int Height() const { return _height; }
    FilterMode Filter() const { return _filter; }
    void SetFilter(FilterMode filter);
    TextureWrapMode Wrap() const { return _wrap; }
    void SetWrap(TextureWrapMode wrap);
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // (1 / width, 1 / height, width, height), as shaders get it in "<name>_TexelSize".
    Vector4 TexelSize() const;

    // The GPU texture to sample, made or brought up to date now; zero without a device.
    virtual GpuId GpuTexture() = 0;

protected:
    Texture(int width, int height) : _width(width), _height(height) {}
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    virtual GpuFormat SampledFormat() const = 0;
    virtual bool HasMipmaps() const { return false; }
    GpuTextureDesc SamplingDesc() const;
    // Applies changed filtering or wrapping to the GPU texture.
    void SyncSampling(GpuId texture);
    void MarkSamplingChanged() { _samplingDirty = true; }

    int _width, _height;

private:
    FilterMode _filter = FilterMode::Bilinear;
    TextureWrapMode _wrap = TextureWrapMode::Repeat;
    bool _samplingDirty = false;
    std::string _name;
};

}  // namespace daub

/*
 * Keeps a texture's sampling settings and passes changes on to the GPU late: the setters only
 * raise a flag, and SyncSampling applies it.
 */
#include "platform/render/Texture.h"

namespace daub {

void Texture::SetFilter(FilterMode filter) {
    if (filter != _filter) {
        _filter = filter;
        _samplingDirty = true;
    }
}

void Texture::SetWrap(TextureWrapMode wrap) {
    if (wrap != _wrap) {
        _wrap = wrap;
        _samplingDirty = true;
    }
}

Vector4 Texture::TexelSize() const {
    // A size below 1 counts as 1, so the divisions cannot hit zero.
    const float w = static_cast<float>(_width > 0 ? _width : 1);
    const float h = static_cast<float>(_height > 0 ? _height : 1);
    return {1.0f / w, 1.0f / h, w, h};
}

GpuTextureDesc Texture::SamplingDesc() const {
    GpuTextureDesc desc;
    desc.width = _width;
    desc.height = _height;
    desc.format = SampledFormat();
    desc.filter = _filter;
    desc.wrap = _wrap;
    desc.mipmaps = HasMipmaps();
    return desc;
}

void Texture::SyncSampling(GpuId texture) {
    // With no GPU texture yet, the flag stays raised for a later call.
    if (!_samplingDirty || texture == 0)
        return;
    if (GraphicsDevice* device = GraphicsDevice::Current())
        device->SetSampling(texture, SamplingDesc());
    _samplingDirty = false;
}

}  // namespace daub

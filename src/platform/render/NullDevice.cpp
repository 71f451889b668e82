/*
 * Stands in for a GPU by keeping books only. Each create call that succeeds takes the next id from
 * one counter and raises a statistic, and the matching destroy call lowers it. Textures and
 * buffers also record their size per id, so that the byte totals can be lowered by exactly what
 * was added. Pixel data, buffer contents and shader sources are ignored.
 */
#include "platform/render/NullDevice.h"

#include "platform/core/Screen.h"

namespace daub {

NullDevice::NullDevice(int width, int height) : _width(width), _height(height) {
    _caps.renderer = "null";
    _caps.version = "none";
    _caps.floatColorTargets = true;
    _caps.halfColorTargets = true;
    _caps.floatLinearFilter = true;
    _caps.maxTextureSize = 16384;
    _caps.maxVertexUniformVectors = 4096;
    _caps.maxFragmentUniformVectors = 4096;
}

// Registration comes first: if it is refused, the screen size stays as it was.
bool NullDevice::Activate() {
    if (!Register())
        return false;
    Screen::SetSize(_width, _height);
    return true;
}

GpuId NullDevice::CreateTexture(const GpuTextureDesc& desc, const void*) {
    const GpuId id = _next++;
    // The size is stored because DestroyTexture receives only the id and could not work it out
    // again.
    _textureBytes[id] = GpuTextureBytes(desc);
    _stats.textureBytes += _textureBytes[id];
    ++_stats.textures;
    return id;
}

void NullDevice::DestroyTexture(GpuId texture) {
    auto it = _textureBytes.find(texture);
    if (it == _textureBytes.end())
        return;
    _stats.textureBytes -= it->second;
    --_stats.textures;
    _textureBytes.erase(it);
}

GpuId NullDevice::CreateFramebuffer(GpuId, GpuId) {
    ++_stats.framebuffers;
    return _next++;
}

GpuId NullDevice::CreatePairFramebuffer(GpuId first, GpuId second) {
    // A pair needs two different, existing attachments; otherwise the result is 0 and nothing is
    // counted.
    if (first == 0 || second == 0 || first == second)
        return 0;
    ++_stats.framebuffers;
    return _next++;
}

void NullDevice::DestroyFramebuffer(GpuId framebuffer) {
    if (framebuffer != 0)
        --_stats.framebuffers;
}

GpuId NullDevice::CreateBuffer(GpuBufferKind, std::size_t bytes, const void*, bool) {
    const GpuId id = _next++;
    _bufferBytes[id] = static_cast<std::int64_t>(bytes);
    _stats.bufferBytes += static_cast<std::int64_t>(bytes);
    ++_stats.buffers;
    return id;
}

void NullDevice::UpdateBuffer(GpuId buffer, GpuBufferKind, std::size_t bytes, const void*) {
    auto it = _bufferBytes.find(buffer);
    if (it == _bufferBytes.end())
        return;
    // Only the difference is added: a buffer going from 100 to 60 bytes changes the total by -40.
    _stats.bufferBytes += static_cast<std::int64_t>(bytes) - it->second;
    it->second = static_cast<std::int64_t>(bytes);
}

void NullDevice::DestroyBuffer(GpuId buffer) {
    auto it = _bufferBytes.find(buffer);
    if (it == _bufferBytes.end())
        return;
    _stats.bufferBytes -= it->second;
    --_stats.buffers;
    _bufferBytes.erase(it);
}

GpuProgramResult NullDevice::CreateProgram(const std::string&, const std::string&) {
    ++_stats.programs;
    GpuProgramResult result;
    result.program = _next++;
    result.ok = true;  // no compiler: every program "links" with no uniforms
    return result;
}

void NullDevice::DestroyProgram(GpuId program) {
    if (program != 0)
        --_stats.programs;
}

}  // namespace daub

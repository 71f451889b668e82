// GL textures, framebuffers, buffers and read-back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GLCommon.h"
#include "platform/render/GLDevice.h"

namespace daub {

namespace gl {

// Creates, fills, copies, reads back and deletes the GL objects a device hands out, and keeps the
// statistics in step with them. The byte maps for textures and buffers double as the record of
// which ids exist, so destroying an unknown id does nothing. _boundFramebuffer remembers the
// target drawing goes to, because many methods bind others for a moment and have to return to it;
// ~0u there means none of the device's own. _scissor likewise lets clears and colour copies lift
// the clip rectangle and put it back. CheckErrors empties GL's error queue after several of these
// operations and logs what it finds.
bool CheckErrors(const char* operation) {
    bool clean = true;
    // GL may hold more than one error flag and each call returns and clears one, so it is asked
    // until none is left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::Error(std::string("GL error 0x") +
                   [e] {
                       char buf[16];
                       std::snprintf(buf, sizeof buf, "%04X", e);
                       return std::string(buf);
                   }() +
                   " in " + operation);
        clean = false;
    }
    return clean;
}

// Compares whole names, so a longer extension name with the same beginning does not match. It
// needs a current context and walks the list on each call.
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)), name) == 0)
            return true;
    return false;
}

}  // namespace gl

namespace {

// The three values glTexImage2D needs together: how the texture is stored, then the channels and
// the component type of the pixels supplied. ES 3 accepts only certain combinations, so they are
// chosen as a set.
struct FormatInfo {
    GLenum internal, format, type;
};

FormatInfo Info(GpuFormat f) {
    switch (f) {
        case GpuFormat::RGBA8:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case GpuFormat::RGBA16F:
            return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
        case GpuFormat::RGBA32F:
            return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
        case GpuFormat::R16F:
            return {GL_R16F, GL_RED, GL_HALF_FLOAT};
        case GpuFormat::R32F:
            return {GL_R32F, GL_RED, GL_FLOAT};
        case GpuFormat::RG16F:
            return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
        case GpuFormat::Depth24:
            return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

GLenum Wrap(TextureWrapMode w) {
    switch (w) {
        case TextureWrapMode::Repeat:
            return GL_REPEAT;
        case TextureWrapMode::Mirror:
            return GL_MIRRORED_REPEAT;
        // Clamp shares the return below with values outside the enumeration.
        case TextureWrapMode::Clamp:
            break;
    }
    return GL_CLAMP_TO_EDGE;
}

}  // namespace

// Null pixels allocate the storage and leave its contents undefined, which suits a render target.
// GL errors are logged, but the id is returned and counted all the same.
GpuId GLDevice::CreateTexture(const GpuTextureDesc& desc, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    UploadTexture(id, desc, pixels);
    SetSampling(id, desc);
    gl::CheckErrors("CreateTexture");
    _textureBytes[id] = GpuTextureBytes(desc);
    _stats.textureBytes += _textureBytes[id];
    ++_stats.textures;
    return id;
}

void GLDevice::UploadTexture(GpuId texture, const GpuTextureDesc& desc, const void* pixels) {
    const FormatInfo f = Info(desc.format);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.internal), desc.width, desc.height, 0, f.format,
                 f.type, pixels);
    // The smaller levels are computed from level 0, so there is nothing to build them from until
    // pixels are given.
    if (desc.mipmaps && pixels)
        glGenerateMipmap(GL_TEXTURE_2D);
}

void GLDevice::SetSampling(GpuId texture, const GpuTextureDesc& desc) {
    // Depth and (without the extension) 32-bit float textures cannot be filtered.
    bool linear = desc.filter != FilterMode::Point && desc.format != GpuFormat::Depth24;
    // Only the 32-bit formats depend on the extension; half-float textures can be filtered in any
    // ES 3 context.
    if (desc.format == GpuFormat::RGBA32F || desc.format == GpuFormat::R32F)
        linear = linear && _caps.floatLinearFilter;
    const bool mips = desc.mipmaps && desc.format != GpuFormat::Depth24;
    GLenum minFilter = linear ? GL_LINEAR : GL_NEAREST;
    // Trilinear blends two mip levels. Other filters take the nearest level, and a bilinear one
    // still interpolates within it.
    if (mips)
        minFilter = desc.filter == FilterMode::Trilinear
                        ? GL_LINEAR_MIPMAP_LINEAR
                        : (linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(Wrap(desc.wrap)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(Wrap(desc.wrap)));
    // Without a mip chain level 0 is the only one filled, so GL is told that it is also the last.
    if (!mips)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

// Zero, unknown and already destroyed ids are not in the map and leave the counts alone.
void GLDevice::DestroyTexture(GpuId texture) {
    auto it = _textureBytes.find(texture);
    if (it == _textureBytes.end())
        return;
    glDeleteTextures(1, &texture);
    _stats.textureBytes -= it->second;
    --_stats.textures;
    _textureBytes.erase(it);
}

// Either attachment may be 0. Without a colour texture the framebuffer is depth-only, and its draw
// and read buffers are switched off to match.
GpuId GLDevice::CreateFramebuffer(GpuId color, GpuId depth) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (color) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    if (depth)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    return FinishFramebuffer(fbo);
}

GpuId GLDevice::FinishFramebuffer(GpuId fbo) {
    // The check looks at the bound framebuffer, so it has to come before the previous target is
    // bound again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // A target made while another is bound (a texture first used inside a draw) must not take its place.
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer == ~0u ? 0 : _boundFramebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "GraphicsDevice: render target incomplete (status 0x%04X)", status);
        Log::Error(buf);
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    ++_stats.framebuffers;
    return fbo;
}

// Makes one framebuffer that a shader can write two colour outputs to. It has no depth attachment,
// so depth tests pass while it is bound. Missing or identical textures give 0.
GpuId GLDevice::CreatePairFramebuffer(GpuId first, GpuId second) {
    if (first == 0 || second == 0 || first == second)
        return 0;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, first, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second, 0);
    const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // By default only the first attachment is drawn to; the second output would be lost without
    // this.
    glDrawBuffers(2, both);
    return FinishFramebuffer(fbo);
}

// Clears a whole framebuffer to Color::Clear() and the farthest depth, without making it the
// current target. The scissor test is lifted because glClear obeys it, and _scissor keeps its
// value so the test can be switched on again.
void GLDevice::ClearFramebuffer(GpuId framebuffer, bool color, bool depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (_scissor)
        glDisable(GL_SCISSOR_TEST);
    Clear(color, Color::Clear(), depth, 1.0f);
    if (_scissor)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer == ~0u ? 0 : _boundFramebuffer);
}

void GLDevice::DestroyFramebuffer(GpuId framebuffer) {
    if (framebuffer == 0)
        return;
    // Other methods bind _boundFramebuffer again when they finish, so it must not keep a deleted
    // id.
    if (_boundFramebuffer == framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _boundFramebuffer = 0;
    }
    glDeleteFramebuffers(1, &framebuffer);
    --_stats.framebuffers;
    // Multisampled framebuffers own their renderbuffers, while the textures attached to other
    // framebuffers are destroyed separately. A depth id of 0 is ignored by GL.
    if (auto it = _multisampled.find(framebuffer); it != _multisampled.end()) {
        const GLuint storage[2] = {it->second.color, it->second.depth};
        glDeleteRenderbuffers(2, storage);
        _stats.textureBytes -= it->second.bytes;
        _multisampled.erase(it);
    }
}

// Returns 0 for fewer than two samples, more than the driver allows, or an empty size. Unlike the
// other framebuffer creators, it leaves the new framebuffer bound as the current target.
GpuId GLDevice::CreateMultisampleFramebuffer(int width, int height, int samples, bool depth) {
    if (samples < 2 || samples > _caps.maxSamples || width <= 0 || height <= 0)
        return 0;
    Renderbuffers storage;
    GLuint ids[2] = {0, 0};
    glGenRenderbuffers(depth ? 2 : 1, ids);
    glBindRenderbuffer(GL_RENDERBUFFER, ids[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    if (depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, ids[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    storage.color = ids[0];
    storage.depth = ids[1];
    // Colour takes 4 bytes per sample and depth is counted as 4 more: 100x50 with 4 samples and
    // depth gives 160000. Widening the first factor keeps the product from overflowing an int.
    storage.bytes = static_cast<std::int64_t>(width) * height * samples * (depth ? 8 : 4);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, storage.color);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, storage.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    _boundFramebuffer = fbo;
    if (status != GL_FRAMEBUFFER_COMPLETE || !gl::CheckErrors("CreateMultisampleFramebuffer")) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "GraphicsDevice: multisampled target incomplete (status 0x%04X)",
                      status);
        Log::Warning(buf);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(2, ids);
        _boundFramebuffer = 0;
        return 0;
    }
    // The storage enters the statistics only once the framebuffer is complete, so the failure path
    // above has nothing to take back.
    ++_stats.framebuffers;
    _stats.textureBytes += storage.bytes;
    _multisampled[fbo] = storage;
    return fbo;
}

void GLDevice::ResolveFramebuffer(GpuId from, GpuId to, int width, int height, bool color, bool depth) {
    const GLbitfield mask = (color ? GL_COLOR_BUFFER_BIT : 0u) | (depth ? GL_DEPTH_BUFFER_BIT : 0u);
    if (!mask)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Resolving needs equal source and destination rectangles, and a blit that includes depth must
    // use nearest filtering.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, mask, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    gl::CheckErrors("ResolveFramebuffer");
}

// Null data reserves the bytes without filling them. The size is kept for the statistics and for
// UpdateBuffer's choice between overwriting and reallocating.
GpuId GLDevice::CreateBuffer(GpuBufferKind kind, std::size_t bytes, const void* data, bool dynamic) {
    GLuint id = 0;
    glGenBuffers(1, &id);
    const GLenum target = kind == GpuBufferKind::Vertex ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER;
    glBindBuffer(target, id);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    _bufferBytes[id] = static_cast<std::int64_t>(bytes);
    _stats.bufferBytes += static_cast<std::int64_t>(bytes);
    ++_stats.buffers;
    return id;
}

void GLDevice::UpdateBuffer(GpuId buffer, GpuBufferKind kind, std::size_t bytes, const void* data) {
    auto it = _bufferBytes.find(buffer);
    if (it == _bufferBytes.end())
        return;
    const GLenum target = kind == GpuBufferKind::Vertex ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER;
    glBindBuffer(target, buffer);
    // An equal size reuses the storage. Otherwise it is allocated anew and only the difference is
    // counted: going from 1000 to 1500 bytes adds 500.
    if (static_cast<std::int64_t>(bytes) == it->second) {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    } else {
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
        _stats.bufferBytes += static_cast<std::int64_t>(bytes) - it->second;
        it->second = static_cast<std::int64_t>(bytes);
    }
}

void GLDevice::DestroyBuffer(GpuId buffer) {
    auto it = _bufferBytes.find(buffer);
    if (it == _bufferBytes.end())
        return;
    glDeleteBuffers(1, &buffer);
    _stats.bufferBytes -= it->second;
    --_stats.buffers;
    _bufferBytes.erase(it);
}

// Makes a framebuffer the target that the other methods return to, and sets the viewport to the
// size given, since GL keeps the old viewport when the framebuffer changes.
void GLDevice::BindFramebuffer(GpuId framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    _boundFramebuffer = framebuffer;
}

// Clears the bound framebuffer, within the scissor rectangle if one is set. glClear obeys the
// colour and depth masks, so each is opened first in case the last draw had turned writing off.
void GLDevice::Clear(bool color, const Color& value, bool depth, float depthValue) {
    GLbitfield mask = 0;
    if (color) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(value.r, value.g, value.b, value.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(depthValue);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    _stateKnown = false;  // masks changed behind the cached state
    if (mask)
        glClear(mask);
}

void GLDevice::CopyDepth(GpuId from, GpuId to, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // GL allows depth to be blitted only with nearest filtering and between matching depth
    // formats.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    gl::CheckErrors("CopyDepth");
}

void GLDevice::CopyColor(GpuId from, GpuId to, const RectInt& rect) {
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // Blits are clipped by the scissor rectangle too, which would cut off part of the copy.
    if (_scissor)
        glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The blit takes corners, the second one exclusive: x 10 with width 20 covers columns 10 to
    // 29. Source and destination use the same place.
    const int x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    glBlitFramebuffer(rect.x, rect.y, x1, y1, rect.x, rect.y, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer == ~0u ? 0 : _boundFramebuffer);
    if (_scissor)
        glEnable(GL_SCISSOR_TEST);
    gl::CheckErrors("CopyColor");
}

void GLDevice::SetScissor(const RectInt* rect) {
    if (rect) {
        glEnable(GL_SCISSOR_TEST);
        // GL rejects negative sizes, so they become 0, and an empty rectangle then clips
        // everything away. Only a null pointer turns clipping off.
        glScissor(rect->x, rect->y, std::max(rect->width, 0), std::max(rect->height, 0));
    } else if (_scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
    _scissor = rect != nullptr;
}

// Reads four channels per pixel whatever the format, with the bottom row first. The caller's
// memory must hold them all: a 2x2 rectangle takes 16 bytes, or 64 as floats. False means GL
// reported an error.
bool GLDevice::ReadPixels(GpuId framebuffer, const RectInt& rect, bool asFloat, void* out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, asFloat ? GL_FLOAT : GL_UNSIGNED_BYTE,
                 out);
    glBindFramebuffer(GL_FRAMEBUFFER, _boundFramebuffer);
    return gl::CheckErrors("ReadPixels");
}

}  // namespace daub

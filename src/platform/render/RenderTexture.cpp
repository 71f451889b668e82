/*
 * Implements render textures whose GPU objects are made on demand, plus a pool of temporary ones.
 * The Gpu accessors go through EnsureGpu, which builds the colour and depth textures, the
 * framebuffer that joins them and, when several samples are wanted, a second, multisampled
 * framebuffer. Drawing goes to the multisampled one and marks the plain textures stale; accessors
 * that read resolve into them first. The requested descriptor is kept while the actual format may
 * fall back to what the device supports. GetTemporary and ReleaseTemporary lend textures by
 * descriptor, and TrimTemporaries drops those left idle.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace daub {

namespace {

// Gives equal requests one spelling, so that descriptors can be compared: Default becomes ARGB32,
// and Depth with 0 bits becomes Depth with 24.
RenderTextureDescriptor Normalized(RenderTextureDescriptor d) {
    if (d.colorFormat == RenderTextureFormat::Default)
        d.colorFormat = RenderTextureFormat::ARGB32;
    if (d.colorFormat == RenderTextureFormat::Depth && d.depthBufferBits == 0)
        d.depthBufferBits = 24;
    return d;
}

const char* FormatName(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::Default:
        case RenderTextureFormat::ARGB32:
            return "ARGB32";
        case RenderTextureFormat::ARGBHalf:
            return "ARGBHalf";
        case RenderTextureFormat::ARGBFloat:
            return "ARGBFloat";
        case RenderTextureFormat::RHalf:
            return "RHalf";
        case RenderTextureFormat::RFloat:
            return "RFloat";
        case RenderTextureFormat::RGHalf:
            return "RGHalf";
        case RenderTextureFormat::Depth:
            return "Depth";
    }
    return "?";
}

GpuFormat ToGpu(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::ARGBHalf:
            return GpuFormat::RGBA16F;
        case RenderTextureFormat::ARGBFloat:
            return GpuFormat::RGBA32F;
        case RenderTextureFormat::RHalf:
            return GpuFormat::R16F;
        case RenderTextureFormat::RFloat:
            return GpuFormat::R32F;
        case RenderTextureFormat::RGHalf:
            return GpuFormat::RG16F;
        case RenderTextureFormat::Depth:
            return GpuFormat::Depth24;
        case RenderTextureFormat::Default:
        case RenderTextureFormat::ARGB32:
            break;
    }
    return GpuFormat::RGBA8;
}

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    FilterMode filter;
    bool inUse;
    std::uint64_t releasedFrame;
};
std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}
// Advanced by TrimTemporaries alone; it is the pool's measure of time.
std::uint64_t s_poolFrame = 0;

}  // namespace

// Steps down until the device can draw into the result: RFloat falls to RHalf where only half
// floats are supported, and to ARGB32 where neither is, which trades range and precision for 8
// bits a channel.
RenderTextureFormat RenderTexture::Resolve(RenderTextureFormat f, const DeviceCaps& caps) {
    switch (f) {
        case RenderTextureFormat::ARGBFloat:
            return caps.floatColorTargets  ? f
                   : caps.halfColorTargets ? RenderTextureFormat::ARGBHalf
                                           : RenderTextureFormat::ARGB32;
        case RenderTextureFormat::RFloat:
            return caps.floatColorTargets  ? f
                   : caps.halfColorTargets ? RenderTextureFormat::RHalf
                                           : RenderTextureFormat::ARGB32;
        case RenderTextureFormat::ARGBHalf:
        case RenderTextureFormat::RHalf:
        case RenderTextureFormat::RGHalf:
            return caps.halfColorTargets ? f : RenderTextureFormat::ARGB32;
        case RenderTextureFormat::Default:
            return RenderTextureFormat::ARGB32;
        case RenderTextureFormat::ARGB32:
        case RenderTextureFormat::Depth:
            break;
    }
    return f;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : RenderTexture(RenderTextureDescriptor{width, height, format, depthBits}) {}

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor)
    : Texture(descriptor.width, descriptor.height),
      _desc(Normalized(descriptor)),
      _format(_desc.colorFormat) {
    SetWrap(TextureWrapMode::Clamp);
}

// Takes over the description but no GPU objects; the format starts again from the requested one,
// since the fallback is worked out at each build.
RenderTexture::RenderTexture(const RenderTexture& other)
    : Texture(other), _desc(other._desc), _format(other._desc.colorFormat) {}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::SetDescriptor(const RenderTextureDescriptor& descriptor) {
    // The GPU objects have the old size and format, so the change is refused until Release.
    if (_created) {
        Log::Error("RenderTexture '" + Name() +
                   "': cannot change a created render texture; Release it first");
        return false;
    }
    _desc = Normalized(descriptor);
    _format = _desc.colorFormat;
    _width = _desc.width;
    _height = _desc.height;
    return true;
}

bool RenderTexture::Create() {
    if (_created)
        return true;
    const GraphicsDevice* device = GraphicsDevice::Current();
    const int limit = device ? device->Caps().maxTextureSize : 16384;
    if (_width <= 0 || _height <= 0 || _width > limit || _height > limit) {
        Log::Error("RenderTexture '" + Name() + "': cannot create " + std::to_string(_width) + "x" +
                   std::to_string(_height) + " (sizes are 1.." + std::to_string(limit) + ")");
        return false;
    }
    // Set before EnsureGpu, which would otherwise call back into Create without end; taken back if
    // the build fails. With no device the texture counts as created and its GPU objects follow on
    // first use.
    _created = true;
    if (device && !EnsureGpu()) {
        _created = false;
        return false;
    }
    return true;
}

void RenderTexture::Release() {
    _pairFramebuffer.Release();
    _multisampled.Release();
    _samples = 1;
    _colorStale = _depthStale = false;
    _framebuffer.Release();
    _color.Release();
    _depth.Release();
    _created = false;
}

bool RenderTexture::EnsureGpu() {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!_created && !Create())
        return false;
    if (!device || _framebuffer.Get() != 0)
        return device != nullptr;
    _pairFramebuffer.Release();
    _multisampled.Release();
    _samples = 1;
    _colorStale = _depthStale = false;
    _color.Release();
    _depth.Release();
    static std::uint64_t generations = 0;
    // A number unique across all textures, by which a partner's cached pair framebuffer notices
    // that this colour texture was replaced.
    _generation = ++generations;
    const RenderTextureFormat resolved = Resolve(_desc.colorFormat, device->Caps());
    if (resolved != _desc.colorFormat) {
        // Once per format and device.
        static std::set<RenderTextureFormat> warned;
        static std::uint64_t warnedDevice = 0;
        if (warnedDevice != device->Serial()) {
            warned.clear();
            warnedDevice = device->Serial();
        }
        if (warned.insert(_desc.colorFormat).second)
            Log::Warning(std::string("RenderTexture: the GPU cannot draw into ") +
                         FormatName(_desc.colorFormat) + "; using " + FormatName(resolved));
    }
    // Only _format takes the fallback; _desc keeps the request, which pool lookups compare and the
    // next build resolves afresh.
    _format = resolved;
    GpuTextureDesc desc = SamplingDesc();
    if (HasColor())
        _color.Reset(device->CreateTexture(desc, nullptr));
    if (HasDepth()) {
        GpuTextureDesc d = desc;
        d.format = GpuFormat::Depth24;
        d.filter = FilterMode::Point;
        _depth.Reset(device->CreateTexture(d, nullptr));
    }
    _framebuffer.Reset(device->CreateFramebuffer(_color.Get(), _depth.Get()));
    // A zero id is a failure only on a drawing device; the attachments go too, so the next attempt
    // starts from nothing.
    if (_framebuffer.Get() == 0 && !device->IsNull()) {
        _color.Release();
        _depth.Release();
        return false;
    }
    // Made blank without disturbing a draw that is being set up against another target.
    device->ClearFramebuffer(_framebuffer.Get(), HasColor(), HasDepth());
    // A request for 8 on a device with at most 4 gives 4. The resolved format is tested, so a
    // float request that fell back to ARGB32 qualifies too. If the multisampled framebuffer cannot
    // be made, the texture goes on with one sample.
    const int samples = std::min(_desc.antiAliasing, device->Caps().maxSamples);
    if (samples >= 2 && HasColor() && _format == RenderTextureFormat::ARGB32) {
        _multisampled.Reset(device->CreateMultisampleFramebuffer(_width, _height, samples, HasDepth()));
        if (_multisampled.Get() != 0) {
            _samples = samples;
            device->ClearFramebuffer(_multisampled.Get(), true, HasDepth());
        }
    }
    return true;
}

// Resolves just the planes that are both asked for and stale, so after a draw GpuTexture copies
// colour and leaves depth marked until GpuDepthTexture wants it. The flags are raised only in
// GpuFramebuffer when a multisampled framebuffer exists, so single-sampled textures return early.
void RenderTexture::ResolveSamples(bool color, bool depth) {
    color = color && _colorStale;
    depth = depth && _depthStale && HasDepth();
    if (!color && !depth)
        return;
    GraphicsDevice::Current()->ResolveFramebuffer(_multisampled.Get(), _framebuffer.Get(), _width, _height,
                                                  color, depth);
    _colorStale = _colorStale && !color;
    _depthStale = _depthStale && !depth;
}

GpuFormat RenderTexture::SampledFormat() const {
    return HasColor() ? ToGpu(_format) : GpuFormat::Depth24;
}

GpuId RenderTexture::GpuTexture() {
    if (!EnsureGpu())
        return 0;
    ResolveSamples(HasColor(), !HasColor());
    GpuId id = HasColor() ? _color.Get() : _depth.Get();
    SyncSampling(id);
    return id;
}

GpuId RenderTexture::GpuDepthTexture() {
    if (!EnsureGpu())
        return 0;
    ResolveSamples(false, true);
    return _depth.Get();
}

GpuId RenderTexture::GpuFramebuffer() {
    if (!EnsureGpu())
        return 0;
    if (_multisampled.Get() == 0)
        return _framebuffer.Get();
    // Handing out the id counts as drawing. Ask for it again before each round of draws: an id
    // kept across a resolve would draw without raising the flags, and later reads would miss those
    // draws.
    _colorStale = _depthStale = true;
    return _multisampled.Get();
}

// Brings colour up to date but not depth, so the depth attached here may lag behind the
// multisampled one.
GpuId RenderTexture::GpuResolvedFramebuffer() {
    if (!EnsureGpu())
        return 0;
    ResolveSamples(true, false);
    return _framebuffer.Get();
}

// Joins the colour textures of two render textures, without depth, for drawing into both at once.
// Gives 0 for a texture paired with itself, unequal sizes, a missing colour or multisampling.
GpuId RenderTexture::GpuFramebufferWith(RenderTexture& second) {
    if (&second == this || !EnsureGpu() || !second.EnsureGpu())
        return 0;
    if (!HasColor() || !second.HasColor() || _multisampled.Get() != 0 || second._multisampled.Get() != 0 ||
        Width() != second.Width() || Height() != second.Height())
        return 0;
    // One pair is cached per texture. The generation differs for another partner and for the same
    // partner rebuilt, so either replaces it; pairing alternately with two partners rebuilds it
    // each time.
    if (_pairFramebuffer.Get() != 0 && _pairGeneration == second._generation)
        return _pairFramebuffer.Get();
    GraphicsDevice* device = GraphicsDevice::Current();
    _pairFramebuffer.Reset(device->CreatePairFramebuffer(_color.Get(), second._color.Get()));
    _pairGeneration = second._generation;
    return _pairFramebuffer.Get();
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor,
                                                           FilterMode filter) {
    const RenderTextureDescriptor wanted = Normalized(descriptor);
    // A reused texture still holds the last borrower's pixels, while a new one is cleared when it
    // is built.
    for (PoolEntry& e : Pool())
        if (!e.inUse && e.filter == filter && e.texture->_desc == wanted) {
            e.inUse = true;
            return e.texture;
        }
    auto texture = std::make_shared<RenderTexture>(wanted);
    texture->SetFilter(filter);
    texture->SetName("Temporary");
    if (!texture->Create())
        return nullptr;
    Pool().push_back({texture, filter, true, 0});
    return texture;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
    return GetTemporary(RenderTextureDescriptor{width, height, format, depthBits});
}

// A texture that the pool does not hold, null included, is ignored.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    for (PoolEntry& e : Pool())
        if (e.texture == texture) {
            e.inUse = false;
            e.releasedFrame = s_poolFrame;
            return;
        }
}

void RenderTexture::TrimTemporaries(int idleFrames) {
    ++s_poolFrame;
    auto& pool = Pool();
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [idleFrames](const PoolEntry& e) {
                                  // With idleFrames 2, a texture released at count 10 stays
                                  // through counts 11 and 12 and goes at 13, where 3 exceeds 2.
                                  // Those in use stay whatever their age.
                                  return !e.inUse && s_poolFrame - e.releasedFrame >
                                                         static_cast<std::uint64_t>(idleFrames);
                              }),
               pool.end());
}

int RenderTexture::PooledCount() {
    return static_cast<int>(Pool().size());
}

}  // namespace daub

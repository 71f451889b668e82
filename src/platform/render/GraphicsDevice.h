#pragma once
// The GPU seam. A device is the GL device (headless EGL or an SDL window) or the null device,
// which does no GPU work. One device exists per process; the renderer's resources create their
// GPU objects on first use, so those made before the device are created when it exists.
// Only the GL device's files include GL, EGL or SDL headers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/RenderTypes.h"

struct SDL_Window;

namespace daub {

// GPU object ids; zero is none.
using GpuId = std::uint32_t;

struct DeviceCaps {
    std::string renderer;
    std::string version;
    bool floatColorTargets = false;  // 32-bit float colour attachments
    bool halfColorTargets = false;   // 16-bit float colour attachments
    bool floatLinearFilter = false;  // bilinear sampling of 32-bit float textures
    int maxTextureSize = 0;
    int maxVertexUniformVectors = 0;
    int maxFragmentUniformVectors = 0;
    int maxSamples = 0;                   // multisampled render targets; below 2 there are none
    bool softwareRasterizer = false;      // the CPU draws: each sample costs the frame time
    std::vector<std::string> extensions;  // the driver's extension names, for shader passes that need one
    bool HasExtension(std::string_view name) const {
        for (const std::string& e : extensions)
            if (e == name)
                return true;
        return false;
    }
};

struct DeviceStats {
    std::int64_t textureBytes = 0;
    std::int64_t bufferBytes = 0;
    int textures = 0;
    int buffers = 0;
    int framebuffers = 0;
    int programs = 0;
    std::uint64_t drawCalls = 0;
    int framesInFlight = 0;  // headless: presented frames the GPU may still be drawing
    std::int64_t TotalBytes() const { return textureBytes + bufferBytes; }
};

struct HeadlessOptions {
    int width = 540;
    int height = 960;
    bool floatTargets = true;  // false pretends the GPU lacks float colour targets (as many phones)
};

struct GpuTextureDesc {
    int width = 0, height = 0;
    GpuFormat format = GpuFormat::RGBA8;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
    bool mipmaps = false;
};

enum class GpuBufferKind { Vertex, Index };
enum class GpuUniformType { Float, Vec2, Vec3, Vec4, Mat3, Mat4, Int, Sampler2D, Other };

struct GpuUniformInfo {
    std::string name;  // without a trailing "[0]"
    int location = -1;
    GpuUniformType type = GpuUniformType::Other;
    int arraySize = 1;
};

struct GpuProgramResult {
    GpuId program = 0;
    bool ok = false;
    std::string vertexLog, fragmentLog, linkLog;
    std::vector<GpuUniformInfo> uniforms;
};

// Vertex attribute locations every shader uses (see the shader prelude).
namespace VertexLocation {
inline constexpr int Position = 0, Normal = 1, UV0 = 2, UV1 = 3, Color = 4, Count = 5;
}

struct GpuVertexAttribute {
    int location = 0;
    int components = 0;
    bool normalizedBytes = false;  // unsigned bytes mapped to 0..1, else floats
    int offset = 0;
};

struct GpuVertexStream {
    GpuId buffer = 0;
    int stride = 0;
    GpuVertexAttribute attributes[VertexLocation::Count];
    int attributeCount = 0;
};

// What one draw reads: vertex streams and a range of 32-bit triangle indices.
struct GpuGeometry {
    GpuVertexStream streams[2];
    int streamCount = 0;
    GpuId indexBuffer = 0;
    int indexStart = 0;
    int indexCount = 0;
};

struct GpuUniformValue {
    int location = -1;
    GpuUniformType type = GpuUniformType::Float;
    int count = 1;
    const float* data = nullptr;  // Int uniforms are converted from floats
};

struct GpuDrawCall {
    GpuId program = 0;
    RenderState state;
    GpuGeometry geometry;
    const GpuUniformValue* uniforms = nullptr;
    int uniformCount = 0;
    const GpuId* textures = nullptr;  // texture per unit, in the order of the sampler uniforms
    int textureCount = 0;
};

class GraphicsDevice {
public:
    // OpenGL ES 3 without a window or default framebuffer; null (with an error logged) when the
    // platform has no such context or a device exists already.
    static std::unique_ptr<GraphicsDevice> CreateHeadless(const HeadlessOptions& options = {});
    // No GPU work: for logic tests and batch runs. Resources still keep their CPU data.
    static std::unique_ptr<GraphicsDevice> CreateNull(int width = 540, int height = 960);
    // An OpenGL ES 3 context on an SDL window made with SDL_WINDOW_OPENGL after
    // ConfigureWindowAttributes(); frames are presented to the window.
    static std::unique_ptr<GraphicsDevice> CreateWindowed(SDL_Window* window);
    // Asks SDL for an OpenGL ES 3.0 context; call before creating the window.
    static void ConfigureWindowAttributes();
    // The WebGL 2 context of a page's canvas (a CSS selector such as "#canvas"); frames are presented to
    // the canvas. Null with an error outside a browser or where the page has no WebGL 2.
    static std::unique_ptr<GraphicsDevice> CreateForCanvas(const std::string& selector);

    // The process's device, or null before one is made.
    static GraphicsDevice* Current();

    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    virtual bool IsNull() const = 0;
    const DeviceCaps& Caps() const { return _caps; }
    const DeviceStats& Stats() const { return _stats; }
    // Unique over the process's life: a GPU id made under another serial is stale.
    std::uint64_t Serial() const { return _serial; }

    // The rest is the renderer's interface to the GPU.
    virtual GpuId CreateTexture(const GpuTextureDesc& desc, const void* pixels) = 0;
    virtual void UploadTexture(GpuId texture, const GpuTextureDesc& desc, const void* pixels) = 0;
    virtual void SetSampling(GpuId texture, const GpuTextureDesc& desc) = 0;
    virtual void DestroyTexture(GpuId texture) = 0;
    // A framebuffer over a colour and/or a depth texture (either may be zero).
    virtual GpuId CreateFramebuffer(GpuId color, GpuId depth) = 0;
    // A framebuffer over two colour textures of one size: fragment output 0 goes to the first, 1 to the
    // second. Zero where they cannot be drawn together.
    virtual GpuId CreatePairFramebuffer(GpuId first, GpuId second) = 0;
    virtual void DestroyFramebuffer(GpuId framebuffer) = 0;
    // A multisampled framebuffer over storage of its own (8-bit colour, and 24-bit depth when asked),
    // freed with it; zero where the GPU cannot. Drawn into, it is read through ResolveFramebuffer.
    virtual GpuId CreateMultisampleFramebuffer(int width, int height, int samples, bool depth) = 0;
    // Averages the samples of a multisampled framebuffer into a plain one of the same size: its colour
    // and/or depth (one sample's depth: depth does not average).
    virtual void ResolveFramebuffer(GpuId from, GpuId to, int width, int height, bool color, bool depth) = 0;
    virtual GpuId CreateBuffer(GpuBufferKind kind, std::size_t bytes, const void* data, bool dynamic) = 0;
    virtual void UpdateBuffer(GpuId buffer, GpuBufferKind kind, std::size_t bytes, const void* data) = 0;
    virtual void DestroyBuffer(GpuId buffer) = 0;
    virtual GpuProgramResult CreateProgram(const std::string& vertex, const std::string& fragment) = 0;
    virtual void DestroyProgram(GpuId program) = 0;

    // Zero framebuffer: the window's own (windowed device only).
    virtual void BindFramebuffer(GpuId framebuffer, int width, int height) = 0;
    virtual void Clear(bool color, const Color& value, bool depth, float depthValue) = 0;
    virtual void Draw(const GpuDrawCall& call) = 0;
    // Copies depth between framebuffers of the same size and depth format.
    virtual void CopyDepth(GpuId from, GpuId to, int width, int height) = 0;
    // Copies a rectangle of colour between framebuffers of the same colour format, texel for
    // texel, to the same place; the scissor does not apply.
    virtual void CopyColor(GpuId from, GpuId to, const RectInt& rect) = 0;
    // Draws and clears touch only texels inside the rectangle; null turns the scissor off.
    virtual void SetScissor(const RectInt* rect) = 0;
    // Clears all of a framebuffer (colour 0, depth 1) and leaves the bound target and scissor as they were.
    virtual void ClearFramebuffer(GpuId framebuffer, bool color, bool depth) = 0;
    // Reads RGBA from the framebuffer's colour attachment, rows bottom up: bytes or floats.
    virtual bool ReadPixels(GpuId framebuffer, const RectInt& rect, bool asFloat, void* out) = 0;
    // Shows a frame that was drawn into `framebuffer` (the windowed device). The headless device shows
    // nothing but waits until at most kHeadlessFramesInFlight frames are unfinished: nothing else makes it
    // wait, and a software rasterizer would queue frame after frame, memory and all.
    static constexpr int kHeadlessFramesInFlight = 2;
    virtual void Present(GpuId framebuffer, int width, int height) = 0;
    // The window's drawable size; the headless and null devices report their fixed size.
    virtual void DrawableSize(int& width, int& height) const = 0;

protected:
    GraphicsDevice();
    // Makes this the process's device; false when another one exists.
    bool Register();
    DeviceCaps _caps;
    DeviceStats _stats;

private:
    std::uint64_t _serial;
    bool _registered = false;
};

// Bytes a texture of this format and size takes on the GPU.
std::int64_t GpuTextureBytes(const GpuTextureDesc& desc);

}  // namespace daub

/*
 * Plain enums and small aggregates that the rendering code passes around by value. RenderState
 * gathers a pass's blend, depth, cull and offset settings, and RenderQueueRange tests a queue
 * number against bounds built from the RenderQueue constants.
 */
#pragma once
// Value types shared by the renderer's services: formats, sampling, render state, bounds.
#include <cstdint>

#include "platform/math/Bounds.h"
#include "platform/math/Types.h"

namespace daub {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

// Formats of GPU textures as the device stores them.
enum class GpuFormat { RGBA8, RGBA16F, RGBA32F, R16F, R32F, RG16F, Depth24 };

enum class RenderTextureFormat { Default, ARGB32, ARGBHalf, ARGBFloat, RHalf, RFloat, RGHalf, Depth };

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha
};
enum class BlendOp { Add, Subtract, ReverseSubtract, Min, Max };
enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class CullMode { Off, Front, Back };

// Fixed-function state of one shader pass.
struct RenderState {
    // The defaults describe an opaque pass. Even with blending on, One and Zero give source * 1 +
    // destination * 0, which is the source unchanged.
    bool blend = false;
    BlendFactor srcColor = BlendFactor::One, dstColor = BlendFactor::Zero;
    BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::Zero;
    BlendOp blendOp = BlendOp::Add;
    bool depthWrite = true;
    CompareFunction depthTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
    bool colorWrite = true;
    float offsetFactor = 0.0f, offsetUnits = 0.0f;
    // The defaulted comparison takes in newly added fields by itself; the float offsets must match
    // exactly.
    friend bool operator==(const RenderState&, const RenderState&) = default;
};

// Render queues: opaque geometry below 2500, transparent from 2501 on.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
// The last opaque queue, inclusive: 2500 falls in Opaque() and 2501 in Transparent(), so the two
// ranges meet without overlap.
inline constexpr int GeometryLast = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct RenderQueueRange {
    int lower = 0, upper = 5000;
    static constexpr RenderQueueRange All() { return {0, 5000}; }
    static constexpr RenderQueueRange Opaque() { return {0, RenderQueue::GeometryLast}; }
    static constexpr RenderQueueRange Transparent() { return {RenderQueue::GeometryLast + 1, 5000}; }
    // Both ends count, so AlphaTest (2450) is in Opaque(), while -1 or 5001 is outside even All().
    constexpr bool Contains(int queue) const { return queue >= lower && queue <= upper; }
};

// Brace initialisers such as {0, 0, width, height} rely on this field order.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace daub

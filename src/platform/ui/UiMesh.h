#pragma once
// Geometry of interface widgets: coloured, textured triangles. A widget fills a UiMesh in its
// rectangle's local space; the canvas gathers them, in draw order, into a UiDrawList in screen pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

class Font;
class Texture;

struct UiVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};
    Color color;
};

// What a widget samples: a texture, a font's glyph atlas, or neither (plain white).
struct UiTextureSource {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Font> font;
    friend bool operator==(const UiTextureSource&, const UiTextureSource&) = default;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Glyph atlas coordinates are in atlas pixels until the draw list is finished (the atlas may grow).
    bool uvInAtlasPixels = false;

    void Clear() {
        vertices.clear();
        indices.clear();
        uvInAtlasPixels = false;
    }
    // Corners lower left, upper left, upper right, lower right; uv likewise.
    void AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
                 const Color& color);
};

struct UiBatch {
    UiTextureSource source;
    int indexStart = 0;
    int indexCount = 0;
    Vector2 min{0.0f}, max{0.0f};  // screen bounds of what it draws
};

// Everything the canvases draw this frame, back to front; positions in screen pixels (origin bottom
// left), texture coordinates 0..1.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;

    // Batch objects are kept and refilled in place (a steady frame makes and destroys none); Finish trims
    // `batches` to this frame's.
    void Clear() {
        vertices.clear();
        indices.clear();
        _usedBatches = 0;
        _atlasRanges.clear();
        _atlasFonts.clear();
    }
    // Appends a widget's mesh placed by `localToWorld`. It joins the latest batch of the same source when
    // nothing drawn after that batch overlaps it (then drawing it earlier changes no pixel), so widgets
    // that alternate between a few textures still draw in a few batches.
    void Append(const UiMesh& mesh, const Matrix4x4& localToWorld, const UiTextureSource& source);
    // Joins the batches' indices into `indices` (each batch's start set) and turns glyph atlas pixels into
    // texture coordinates by each atlas's final size. `batches`, `indices` and the starts are valid after
    // it only.
    void Finish();

private:
    // Each batch's indices while the list is built: a widget joining an earlier batch adds to that batch's
    // run instead of being inserted amid the indices of every later batch. Runs keep their memory.
    std::vector<std::vector<std::uint32_t>> _runs;
    std::size_t _usedBatches = 0;                   // of `batches` and `_runs`, while the list is built
    std::vector<std::pair<int, int>> _atlasRanges;  // vertex ranges still in atlas pixels
    std::vector<std::shared_ptr<Font>> _atlasFonts;
};

}  // namespace daub

/*
 * Collects widget meshes into one vertex list and few draw batches. Append transforms a mesh's
 * vertices, then adds its indices to the run of a batch it may join or of a new one; Finish, after
 * the last Append, lays the runs end to end. Vertices stay in the order of the calls while the
 * indices are regrouped, so index values and recorded atlas ranges remain right.
 */
#include "platform/ui/UiMesh.h"

#include <limits>

#include "platform/ui/Font.h"

namespace daub {

void UiMesh::AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
                     const Color& color) {
    // Indices count from the vertices already there: a second quad gets 4, 5, 6, 6, 7, 4.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({{min.x, min.y, 0.0f}, {uvMin.x, uvMin.y}, color});
    vertices.push_back({{min.x, max.y, 0.0f}, {uvMin.x, uvMax.y}, color});
    vertices.push_back({{max.x, max.y, 0.0f}, {uvMax.x, uvMax.y}, color});
    vertices.push_back({{max.x, min.y, 0.0f}, {uvMax.x, uvMin.y}, color});
    // Clockwise seen from the viewer, as the renderer's front faces.
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u})
        indices.push_back(first + i);
}

void UiDrawList::Append(const UiMesh& mesh, const Matrix4x4& localToWorld, const UiTextureSource& source) {
    if (mesh.indices.empty())
        return;
    const auto base = static_cast<std::uint32_t>(vertices.size());
    Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const UiVertex& v : mesh.vertices) {
        UiVertex placed = v;
        placed.position = Vector3(localToWorld * Vector4(v.position, 1.0f));
        lo = glm::min(lo, Vector2(placed.position));
        hi = glm::max(hi, Vector2(placed.position));
        vertices.push_back(placed);
    }
    if (mesh.uvInAtlasPixels && source.font) {
        _atlasRanges.emplace_back(static_cast<int>(base), static_cast<int>(vertices.size()));
        _atlasFonts.push_back(source.font);
    }
    const int count = static_cast<int>(mesh.indices.size());
    // The latest batch of this source that nothing drawn since overlaps.
    int join = -1;
    // The source is compared before the overlap, since a mesh may cover its own batch: later
    // indices draw on top. With A at x 0..10 and B at 20..30 in the same rows, a new A at 40..50
    // joins the first batch, while one at 25..35 hits B and starts another.
    for (int b = static_cast<int>(_usedBatches) - 1; b >= 0; --b) {
        const UiBatch& batch = batches[static_cast<std::size_t>(b)];
        if (batch.source == source) {
            join = b;
            break;
        }
        if (batch.min.x < hi.x && lo.x < batch.max.x && batch.min.y < hi.y && lo.y < batch.max.y)
            break;
    }
    if (join < 0) {
        join = static_cast<int>(_usedBatches);
        if (_usedBatches == batches.size())
            batches.emplace_back();
        // The slot may hold the last frame's values, so each field is set anew.
        UiBatch& fresh = batches[_usedBatches];
        fresh.source = source;
        fresh.indexStart = 0;
        fresh.indexCount = 0;
        fresh.min = lo;
        fresh.max = hi;
        // Finish trims `batches` but not `_runs`, so the two lengths are tested separately.
        if (_usedBatches == _runs.size())
            _runs.emplace_back();
        _runs[_usedBatches++].clear();
    }
    UiBatch& batch = batches[static_cast<std::size_t>(join)];
    std::vector<std::uint32_t>& run = _runs[static_cast<std::size_t>(join)];
    for (std::uint32_t i : mesh.indices)
        run.push_back(base + i);
    batch.indexCount += count;
    batch.min = glm::min(batch.min, lo);
    batch.max = glm::max(batch.max, hi);
}

void UiDrawList::Finish() {
    batches.resize(_usedBatches);
    indices.clear();
    for (std::size_t b = 0; b < batches.size(); ++b) {
        batches[b].indexStart = static_cast<int>(indices.size());
        indices.insert(indices.end(), _runs[b].begin(), _runs[b].end());
    }
    // Waits until here because glyphs of later widgets may enlarge the atlas: pixel 64 is 0.25 of
    // a width of 256 but 0.125 of 512.
    for (std::size_t r = 0; r < _atlasRanges.size(); ++r) {
        const FontAtlas& atlas = _atlasFonts[r]->Atlas();
        const Vector2 scale(1.0f / static_cast<float>(atlas.Width()),
                            1.0f / static_cast<float>(atlas.Height()));
        for (int i = _atlasRanges[r].first; i < _atlasRanges[r].second; ++i)
            vertices[static_cast<std::size_t>(i)].uv *= scale;
    }
    // Without the ranges, a second Finish does not scale the same coordinates again.
    _atlasRanges.clear();
    _atlasFonts.clear();
}

}  // namespace daub

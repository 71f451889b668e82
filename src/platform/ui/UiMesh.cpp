#include "platform/ui/UiMesh.h"

#include "platform/ui/Font.h"

namespace daub {

void UiMesh::AddQuad(const Vector2& min, const Vector2& max, const Vector2& uvMin, const Vector2& uvMax,
                     const Color& color) {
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
    for (const UiVertex& v : mesh.vertices) {
        UiVertex placed = v;
        placed.position = Vector3(localToWorld * Vector4(v.position, 1.0f));
        vertices.push_back(placed);
    }
    if (mesh.uvInAtlasPixels && source.font) {
        _atlasRanges.emplace_back(static_cast<int>(base), static_cast<int>(vertices.size()));
        _atlasFonts.push_back(source.font);
    }
    const int start = static_cast<int>(indices.size());
    for (std::uint32_t i : mesh.indices)
        indices.push_back(base + i);
    const int count = static_cast<int>(mesh.indices.size());
    if (!batches.empty() && batches.back().source == source &&
        batches.back().indexStart + batches.back().indexCount == start)
        batches.back().indexCount += count;
    else
        batches.push_back({source, start, count});
}

void UiDrawList::Finish() {
    for (std::size_t r = 0; r < _atlasRanges.size(); ++r) {
        const FontAtlas& atlas = _atlasFonts[r]->Atlas();
        const Vector2 scale(1.0f / static_cast<float>(atlas.Width()),
                            1.0f / static_cast<float>(atlas.Height()));
        for (int i = _atlasRanges[r].first; i < _atlasRanges[r].second; ++i)
            vertices[static_cast<std::size_t>(i)].uv *= scale;
    }
    _atlasRanges.clear();
    _atlasFonts.clear();
}

}  // namespace daub

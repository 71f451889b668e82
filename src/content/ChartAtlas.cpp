/*
 * Groups a mesh's triangles into charts, projects each chart onto a plane, and packs the resulting
 * rectangles into the unit square of texture space. One scale serves all charts and shrinks until
 * the packing succeeds, which keeps texel density equal between them. The vertices are then
 * written out chart by chart, with the triangle indices remapped to the new copies.
 */
#include "content/ChartAtlas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace daub {

namespace {

struct Chart {
    std::vector<std::size_t> triangles;  // indices of the first corner in data.triangles
    std::vector<std::uint32_t> vertices; // the source vertices, in first-use order
    std::vector<Vector2> flat;           // their places on the chart's plane, metres
    Vector2 low{0.0f}, high{0.0f};
    Vector2 place{0.0f};
};

// Projects along the chart's average normal. The cross products are summed before normalizing, so
// larger triangles weigh more. A flat chart keeps its true lengths, while a curved one is
// foreshortened where it tilts away from the plane. The chart must hold at least one triangle.
void Flatten(const MeshData& data, Chart& chart) {
    Vector3 normal(0.0f);
    for (std::size_t t : chart.triangles) {
        const Vector3& a = data.positions[data.triangles[t]];
        normal += glm::cross(data.positions[data.triangles[t + 1]] - a, data.positions[data.triangles[t + 2]] - a);
    }
    // A sum near zero, from degenerate or cancelling triangles, cannot be normalized, so up stands
    // in.
    if (glm::dot(normal, normal) < 1e-20f)
        normal = Vector3(0, 1, 0);
    normal = glm::normalize(normal);
    const std::size_t first = chart.triangles.front();
    Vector3 u = data.positions[data.triangles[first + 1]] - data.positions[data.triangles[first]];
    u -= normal * glm::dot(u, normal);
    // The first edge may have no length within the plane. The substitute axis is crossed with
    // whichever of Y or X is not nearly parallel to the normal, so the result cannot vanish.
    if (glm::dot(u, u) < 1e-20f)
        u = std::fabs(normal.y) < 0.9f ? glm::cross(normal, Vector3(0, 1, 0)) : glm::cross(normal, Vector3(1, 0, 0));
    u = glm::normalize(u);
    const Vector3 v = glm::cross(normal, u);
    const Vector3 origin = data.positions[data.triangles[first]];
    std::map<std::uint32_t, std::size_t> seen;
    for (std::size_t t : chart.triangles)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t i = data.triangles[t + k];
            // A vertex shared by several triangles of the chart is projected once; emplace reports
            // whether it is new.
            if (seen.emplace(i, chart.vertices.size()).second) {
                chart.vertices.push_back(i);
                const Vector3 d = data.positions[i] - origin;
                chart.flat.emplace_back(glm::dot(d, u), glm::dot(d, v));
            }
        }
    chart.low = chart.high = chart.flat.front();
    for (const Vector2& p : chart.flat) {
        chart.low = glm::min(chart.low, p);
        chart.high = glm::max(chart.high, p);
    }
}

// Shelves of charts, tallest first; false when they do not fit at this scale.
bool Pack(std::vector<Chart>& charts, const std::vector<std::size_t>& order, float scale, float margin) {
    float x = margin, y = margin, shelf = 0.0f;
    for (std::size_t c : order) {
        Chart& chart = charts[c];
        const Vector2 size = (chart.high - chart.low) * scale;
        // A chart that would overrun the right edge opens a new shelf above the tallest chart of
        // the current one.
        if (x + size.x + margin > 1.0f) {
            y += shelf + margin;
            x = margin;
            shelf = 0.0f;
        }
        // Still too wide here means wider than an empty shelf. Places already assigned don't
        // matter after a failure, as the next attempt rewrites them.
        if (x + size.x + margin > 1.0f || y + size.y + margin > 1.0f)
            return false;
        chart.place = {x, y};
        x += size.x + margin;
        shelf = std::max(shelf, size.y);
    }
    return true;
}

}  // namespace

UnwrappedMesh UnwrapCharts(const MeshData& data, int textureSize, int marginTexels) {
    UnwrappedMesh out;
    const std::size_t triangleCount = data.triangles.size() / 3;
    if (triangleCount == 0)
        return out;
    std::map<std::uint32_t, std::size_t> byId;
    std::vector<Chart> charts;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        // Meshes without charts get one per triangle.
        const std::uint32_t id = data.charts.size() == triangleCount ? data.charts[t] : static_cast<std::uint32_t>(t);
        // Ids need not be consecutive: each new id takes the next slot in charts, in order of
        // first appearance.
        auto [it, added] = byId.emplace(id, charts.size());
        if (added)
            charts.emplace_back();
        charts[it->second].triangles.push_back(t * 3);
    }
    float area = 0.0f;
    for (Chart& chart : charts) {
        Flatten(data, chart);
        // The floor gives a chart with no width or height a small area, so it still counts in the
        // estimate.
        const Vector2 size = glm::max(chart.high - chart.low, Vector2(1e-4f));
        area += size.x * size.y;
    }
    std::vector<std::size_t> order(charts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return charts[a].high.y - charts[a].low.y > charts[b].high.y - charts[b].low.y;
    });
    const float margin = static_cast<float>(marginTexels) / static_cast<float>(textureSize);
    // Starts with the rectangles covering 70% of the square: a total of 2.8 square metres gives
    // sqrt(0.7 / 2.8) = 0.5, so one metre spans half the texture. The margin stays fixed while the
    // scale drops.
    float scale = std::sqrt(0.7f / std::max(area, 1e-8f));
    for (int attempt = 0; attempt < 200 && !Pack(charts, order, scale, margin); ++attempt)
        scale *= 0.95f;

    std::vector<std::uint32_t> remap(data.positions.size());
    out.triangles.resize(data.triangles.size());
    for (const Chart& chart : charts) {
        for (std::size_t k = 0; k < chart.vertices.size(); ++k) {
            const std::uint32_t source = chart.vertices[k];
            // One table serves every chart: a shared vertex's entry is overwritten by the next
            // chart, so this chart's triangles must be remapped before moving on.
            remap[source] = static_cast<std::uint32_t>(out.positions.size());
            out.positions.push_back(data.positions[source]);
            out.normals.push_back(source < data.normals.size() ? data.normals[source] : Vector3(0, 1, 0));
            out.uvs.push_back(chart.place + (chart.flat[k] - chart.low) * scale);
        }
        for (std::size_t t : chart.triangles)
            for (std::size_t k = 0; k < 3; ++k)
                out.triangles[t + k] = remap[data.triangles[t + k]];
    }
    return out;
}

}  // namespace daub

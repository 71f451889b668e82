/*
 * Checks and stores a triangle list, then answers bounds and nearest-point queries from it.
 * SetTriangles is what fills the two arrays, and it lets in only indices that fall inside the
 * vertices, so the queries index without checks of their own. Both queries take the vertices to
 * world space on each call, which means a moved transform needs no update here but the cost grows
 * with the mesh.
 */
#include "platform/physics/MeshCollider.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Checks.h"

namespace daub {

namespace {

// The nearest point of triangle abc to p, by the Voronoi region p falls in.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    // vc, vb and va are the unscaled weights of c, b and a; one at or below zero puts p beyond the
    // opposite edge. With a (0,0,0), b (2,0,0), c (0,2,0) and p (1,-1,0), d1 is 2, d3 is -2 and vc
    // is -8, so the answer lies 2/4 along ab, at (1,0,0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

}  // namespace

bool MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    const auto refuse = [this](const std::string& why) {
        Log::Error(Describe() + ": " + why + "; the mesh is not changed");
        return false;
    };
    if (indices.empty() || indices.size() % 3 != 0)
        return refuse(std::to_string(indices.size()) + " indices do not make whole triangles");
    for (const Vector3& v : vertices)
        if (!detail::IsFinite(v))
            return refuse("vertex " + detail::Format(v) + " is not finite");
    const int count = static_cast<int>(vertices.size());
    bool hasArea = false;
    // The loop goes on after the first triangle with an area, since the later indices still need
    // their range check. Flat triangles are kept as long as one other has an area.
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k)
            if (indices[i + k] < 0 || indices[i + k] >= count)
                return refuse("index " + std::to_string(indices[i + k]) + " is outside the " +
                              std::to_string(count) + " vertices");
        const Vector3& a = vertices[static_cast<std::size_t>(indices[i])];
        const Vector3& b = vertices[static_cast<std::size_t>(indices[i + 1])];
        const Vector3& c = vertices[static_cast<std::size_t>(indices[i + 2])];
        hasArea = hasArea || glm::length(glm::cross(b - a, c - a)) > 1e-12f;
    }
    if (!hasArea)
        return refuse("no triangle has an area");
    // Nothing is stored until every check has passed, and ShapeChanged comes last so that it finds
    // the new arrays.
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    ShapeChanged();
    return true;
}

Bounds MeshCollider::GetBounds() const {
    const Transform& t = GetTransform();
    // Without vertices the loop below would leave min above max, an inside-out box.
    if (_vertices.empty())
        return Bounds{t.Position(), Vector3(0.0f)};
    Vector3 min(std::numeric_limits<float>::max()), max(-std::numeric_limits<float>::max());
    for (const Vector3& v : _vertices) {
        const Vector3 w = t.TransformPoint(v);
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
    return Bounds::FromMinMax(min, max);
}

Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
    const Transform& t = GetTransform();
    Vector3 best = position;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const Vector3 p =
            ClosestOnTriangle(position, t.TransformPoint(_vertices[static_cast<std::size_t>(_indices[i])]),
                              t.TransformPoint(_vertices[static_cast<std::size_t>(_indices[i + 1])]),
                              t.TransformPoint(_vertices[static_cast<std::size_t>(_indices[i + 2])]));
        // Squared distances order the triangles just as well without a root. On a tie the earlier
        // triangle stays, and with no triangles the position itself comes back.
        const float d = glm::dot(p - position, p - position);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace daub

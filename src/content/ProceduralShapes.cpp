/*
 * Builds shapes from rings, fans and quads, and turns them into engine meshes. The shape functions
 * add vertices and triangles through Builder, which settles winding, drops slivers and stamps each
 * triangle with the current chart. Build makes a shape at unit size and stretches it, except for
 * the capsule; Ribbon lays a strip along a path. Append merges finished data under a placement,
 * and ToMesh hands the arrays to a Mesh. Throughout, positions and normals stay equally long, and
 * Builder and Append add one chart number per triangle.
 */
#include "content/ProceduralShapes.h"

#include "content/ChartAtlas.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace daub {

namespace {

constexpr float kTwoPi = 2.0f * Mathf::Pi;

// Writes into data it does not own, which must outlive it. Data that already has charts is
// continued: with charts 0, 0, 1 the next one is 2.
class Builder {
public:
    explicit Builder(MeshData& data) : _data(data) {}

    std::uint32_t Vertex(const Vector3& position, const Vector3& normal) {
        _data.positions.push_back(position);
        _data.normals.push_back(normal);
        return static_cast<std::uint32_t>(_data.positions.size() - 1);
    }
    // Orders the corners so that the triangle faces along `outward`; slivers of no area are dropped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
        // This reference stays valid because only triangles and charts grow in this method, not
        // positions.
        const Vector3& pa = _data.positions[a];
        const Vector3 n = glm::cross(_data.positions[b] - pa, _data.positions[c] - pa);
        // The cross product is twice the area long, so this drops triangles below about 5e-8 in
        // area. Quads touching a sphere's pole have two corners in one place; one half vanishes
        // here and the other stays.
        if (glm::dot(n, n) < 1e-14f)
            return;
        if (glm::dot(n, outward) < 0.0f)
            std::swap(b, c);
        _data.triangles.insert(_data.triangles.end(), {a, b, c});
        // Must stay paired with the insert above, since charts are looked up by triangle number.
        _data.charts.push_back(_chart);
    }
    // Triangles from here on form a new chart.
    void NewChart() { _chart = NextChart(_data); }
    // Convex shapes around the origin face away from it.
    void Outward(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 centroid = (_data.positions[a] + _data.positions[b] + _data.positions[c]) / 3.0f;
        Triangle(a, b, c, centroid);
    }
    // The corners must run round the edge, because the quad is split along a-c. Either direction
    // will do, as Outward settles the winding of each half. Both halves share one chart.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        NewChart();
        Outward(a, b, c);
        Outward(a, c, d);
    }

private:
    // One past the highest number in use. A chart whose triangles were all dropped leaves its
    // number free for the next, so no gaps arise.
    static std::uint32_t NextChart(const MeshData& data) {
        return data.charts.empty() ? 0u : *std::max_element(data.charts.begin(), data.charts.end()) + 1u;
    }
    MeshData& _data;
    // Must be declared after _data: members are initialised in order of declaration, and this one
    // reads through that reference.
    std::uint32_t _chart = NextChart(_data);
};

// Angle 0 lies on +X and a quarter turn on +Z. With radius 1 and y 0 the result is also a unit
// normal pointing sideways.
Vector3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void Box(MeshData& out) {
    Builder b(out);
    const Vector3 axes[3] = {Vector3Consts::Right, Vector3Consts::Up, Vector3Consts::Forward};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // The other two axes follow in cyclic order: for axis 1 (up), u runs along forward and
            // v along right. Each face makes four vertices of its own so that its normal stays
            // flat, 24 in all.
            const Vector3 n = axes[axis] * sign;
            const Vector3 u = axes[(axis + 1) % 3] * 0.5f;
            const Vector3 v = axes[(axis + 2) % 3] * 0.5f;
            const Vector3 c = n * 0.5f;
            // The four Vertex calls may run in any order; each index still reaches its own corner.
            b.Quad(b.Vertex(c - u - v, n), b.Vertex(c + u - v, n), b.Vertex(c + u + v, n),
                   b.Vertex(c - u + v, n));
        }
}

// Rings of a sphere from the top pole down; `lift` raises each ring (capsules split at the equator).
void RingStack(MeshData& out, const std::vector<float>& polar, const std::vector<float>& lift, float radius,
               int segments) {
    Builder b(out);
    const auto first = static_cast<std::uint32_t>(out.positions.size());
    // The column at the full turn repeats the one at angle 0, so 8 segments need 9 columns. Ring
    // 2, column 3 is then vertex first + 21.
    const int columns = segments + 1;
    for (std::size_t r = 0; r < polar.size(); ++r)
        for (int s = 0; s <= segments; ++s) {
            const float phi = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n(std::sin(polar[r]) * std::cos(phi), std::cos(polar[r]),
                            std::sin(polar[r]) * std::sin(phi));
            b.Vertex(n * radius + Vector3(0.0f, lift[r], 0.0f), n);
        }
    for (std::size_t r = 0; r + 1 < polar.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            const auto at = [&](std::size_t ring, int column) {
                return first + static_cast<std::uint32_t>(ring * static_cast<std::size_t>(columns)) +
                       static_cast<std::uint32_t>(column);
            };
            b.Quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        }
}

void Sphere(MeshData& out, int segments) {
    // 16 segments give 8 bands from pole to pole. At least 2 are needed, or there would be no ring
    // between the poles.
    const int rings = std::max(2, segments / 2);
    std::vector<float> polar, lift;
    for (int r = 0; r <= rings; ++r) {
        polar.push_back(Mathf::Pi * static_cast<float>(r) / static_cast<float>(rings));
        lift.push_back(0.0f);
    }
    RingStack(out, polar, lift, 0.5f, segments);
}

// Two half spheres pushed apart. Radius 0.5 and height 2 give a straight part of 0.5 each way, so
// the poles end at y = 1 and y = -1.
void Capsule(MeshData& out, float radius, float height, int segments) {
    const int half = std::max(1, segments / 4);
    // A height below the diameter would pull the halves into each other; at zero the result is a
    // sphere.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    std::vector<float> polar, lift;
    for (int r = 0; r <= half; ++r) {
        polar.push_back(0.5f * Mathf::Pi * static_cast<float>(r) / static_cast<float>(half));
        lift.push_back(straight);
    }
    // The equator comes a second time, now lowered. The quads between the two equator rings form
    // the straight side, and they are dropped as slivers when there is no straight part.
    for (int r = 0; r <= half; ++r) {
        polar.push_back(0.5f * Mathf::Pi * (1.0f + static_cast<float>(r) / static_cast<float>(half)));
        lift.push_back(-straight);
    }
    RingStack(out, polar, lift, radius, segments);
}

// A fan around a centre vertex, all in one chart. The rim gets vertices of its own because its
// flat normal differs from that of the side it closes.
void Cap(Builder& b, int segments, float radius, float y, const Vector3& normal) {
    b.NewChart();
    const std::uint32_t centre = b.Vertex({0.0f, y, 0.0f}, normal);
    std::uint32_t previous = 0;
    for (int s = 0; s <= segments; ++s) {
        const std::uint32_t v =
            b.Vertex(Ring(kTwoPi * static_cast<float>(s) / static_cast<float>(segments), radius, y), normal);
        // The first rim vertex has no predecessor to join. The normal is passed as the facing
        // because a disc at y = 0 has centroids in its own plane, which tell no side.
        if (s > 0)
            b.Triangle(centre, previous, v, normal);
        previous = v;
    }
}

void Cylinder(MeshData& out, int segments) {
    Builder b(out);
    std::uint32_t previousLow = 0, previousHigh = 0;
    for (int s = 0; s <= segments; ++s) {
        const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        // On a unit circle the position doubles as the side's normal, shared by the low and high
        // vertex.
        const Vector3 n = Ring(a, 1.0f, 0.0f);
        const std::uint32_t low = b.Vertex(Ring(a, 0.5f, -0.5f), n);
        const std::uint32_t high = b.Vertex(Ring(a, 0.5f, 0.5f), n);
        if (s > 0)
            b.Quad(previousLow, low, high, previousHigh);
        previousLow = low;
        previousHigh = high;
    }
    Cap(b, segments, 0.5f, 0.5f, Vector3Consts::Up);
    Cap(b, segments, 0.5f, -0.5f, Vector3Consts::Down);
}

void Cone(MeshData& out, int segments) {
    Builder b(out);
    // The side's normal leans up by the slope of a cone of radius 0.5 and height 1.
    const auto slope = [](float a) { return glm::normalize(Vector3(std::cos(a), 0.5f, std::sin(a))); };
    std::uint32_t previous = 0;
    for (int s = 0; s <= segments; ++s) {
        const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        const std::uint32_t base = b.Vertex(Ring(a, 0.5f, -0.5f), slope(a));
        if (s > 0) {
            const float mid = kTwoPi * (static_cast<float>(s) - 0.5f) / static_cast<float>(segments);
            b.NewChart();
            // The tip is made anew for each side, with the normal halfway between its base
            // corners: with 4 segments the first side spans 0 to 90 degrees and its tip leans
            // towards 45.
            b.Outward(previous, base, b.Vertex({0.0f, 0.5f, 0.0f}, slope(mid)));
        }
        previous = base;
    }
    Cap(b, segments, 0.5f, -0.5f, Vector3Consts::Down);
}

void Plane(MeshData& out) {
    Builder b(out);
    const Vector3 n = Vector3Consts::Up;
    b.NewChart();
    const std::uint32_t v0 = b.Vertex({-0.5f, 0.0f, -0.5f}, n), v1 = b.Vertex({0.5f, 0.0f, -0.5f}, n),
                        v2 = b.Vertex({0.5f, 0.0f, 0.5f}, n), v3 = b.Vertex({-0.5f, 0.0f, 0.5f}, n);
    // The plane passes through the origin, so the facing has to be given here too.
    b.Triangle(v0, v1, v2, n);
    b.Triangle(v0, v2, v3, n);
}

void Disc(MeshData& out, int segments) {
    Builder b(out);
    Cap(b, segments, 0.5f, 0.0f, Vector3Consts::Up);
}

// Flat axes (a size of zero) keep their normals instead of dividing by zero.
Vector3 NormalScale(const Vector3& size) {
    Vector3 s;
    // Normals scale by the inverse of the size: stretched by 2 along x, (1, 1, 0) becomes (0.5, 1,
    // 0) before normalising and stays square to the surface.
    for (int i = 0; i < 3; ++i)
        s[i] = std::fabs(size[i]) > 1e-6f ? 1.0f / size[i] : 1.0f;
    return s;
}

}  // namespace

// `other` must not be this same object, since the loops would lengthen the arrays they are
// reading.
void MeshData::Append(const MeshData& other, const Matrix4x4& placement) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals square to the faces under uneven scale. It needs a
    // placement that can be inverted, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vector3(placement * Vector4(other.positions[i], 1.0f)));
        normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
    }
    // A mirroring placement turns the winding around; the faces must still face out.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    // Taken before any chart is added, so that the incoming charts keep clear of those present:
    // with a highest of 4, incoming chart 0 becomes 5.
    const std::uint32_t chartBase = charts.empty() ? 0u : *std::max_element(charts.begin(), charts.end()) + 1u;
    for (std::size_t t = 0; t + 2 < other.triangles.size(); t += 3) {
        const std::uint32_t a = other.triangles[t], b = other.triangles[t + 1], c = other.triangles[t + 2];
        triangles.insert(triangles.end(), {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
        // Triangles without a chart entry of their own count as chart 0 of `other`.
        charts.push_back(chartBase + (t / 3 < other.charts.size() ? other.charts[t / 3] : 0u));
    }
}

std::shared_ptr<Mesh> MeshData::ToMesh(std::string name, bool unwrap) const {
    UnwrappedMesh u;
    if (unwrap)
        u = UnwrapCharts(*this);
    else
        u = {positions, normals, {}, triangles};
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName(std::move(name));
    mesh->SetVertices(u.positions);
    mesh->SetNormals(u.normals);
    if (!u.uvs.empty())
        mesh->SetUVs(0, u.uvs);
    // Sized by the unwrapped positions, which can outnumber the original ones where charts split
    // vertices.
    mesh->SetColors(std::vector<Color>(u.positions.size(), Color::White()));
    mesh->SetTriangles(u.triangles);
    return mesh;
}

namespace Shapes {

MeshData Build(MeshShape shape, const Vector3& size, int segments) {
    // Fewer than three steps enclose no area, and zero would divide by zero in the angles.
    segments = std::max(3, segments);
    MeshData unit;
    switch (shape) {
        case MeshShape::Box:
            Box(unit);
            break;
        case MeshShape::Sphere:
            Sphere(unit, segments);
            break;
        case MeshShape::Cylinder:
            Cylinder(unit, segments);
            break;
        case MeshShape::Cone:
            Cone(unit, segments);
            break;
        case MeshShape::Plane:
            Plane(unit);
            break;
        case MeshShape::Disc:
            Disc(unit, segments);
            break;
        case MeshShape::Capsule: {
            // Scaling would squash the round ends; the capsule is built at its size.
            MeshData capsule;
            // Size (1, 3, 2) gives radius 0.5 and height 3. A height below the diameter is raised
            // to it.
            const float radius = 0.5f * std::min(size.x, size.z);
            Capsule(capsule, radius, std::max(size.y, 2.0f * radius), segments);
            return capsule;
        }
    }
    const Vector3 normalScale = NormalScale(size);
    // Unit shapes reach from -0.5 to 0.5, so a size of 4 reaches from -2 to 2.
    for (Vector3& p : unit.positions)
        p *= size;
    for (Vector3& n : unit.normals)
        n = glm::normalize(n * normalScale);
    return unit;
}

MeshData Ribbon(const std::vector<Vector3>& points, float width) {
    std::vector<Vector3> path;
    // Measured from the last point kept, not the last one given, so a run of tiny steps still adds
    // a point once it has gone far enough.
    for (const Vector3& p : points)
        if (path.empty() || Vec3::Distance(path.back(), p) > 1e-3f)
            path.push_back(p);
    MeshData out;
    if (path.size() < 2)
        return out;
    Builder b(out);
    std::uint32_t previousLeft = 0, previousRight = 0;
    Vector3 previousNormal = Vector3Consts::Up;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The direction runs from the previous point to the next, which halves the turn at a bend;
        // the two ends use their single neighbour.
        const Vector3 tangent =
            glm::normalize(path[std::min(i + 1, path.size() - 1)] - path[i == 0 ? 0 : i - 1]);
        Vector3 right = glm::cross(Vector3Consts::Up, tangent);
        // A vertical step has no sideways direction; it borrows the flat one.
        right = glm::dot(right, right) > 1e-8f ? glm::normalize(right) : Vector3Consts::Right;
        // For a path along +Z, right is +X and this gives +Y, so the strip faces up.
        const Vector3 normal = glm::normalize(glm::cross(tangent, right));
        const std::uint32_t left = b.Vertex(path[i] - right * (0.5f * width), normal);
        const std::uint32_t rightIndex = b.Vertex(path[i] + right * (0.5f * width), normal);
        if (i > 0) {
            // The sum of both ends' normals decides the winding, so neither end of a bent piece
            // rules alone.
            const Vector3 facing = previousNormal + normal;
            b.NewChart();
            b.Triangle(previousLeft, previousRight, rightIndex, facing);
            b.Triangle(previousLeft, rightIndex, left, facing);
        }
        previousLeft = left;
        previousRight = rightIndex;
        previousNormal = normal;
    }
    return out;
}

}  // namespace Shapes
}  // namespace daub

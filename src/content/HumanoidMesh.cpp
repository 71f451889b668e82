/*
 * Generates a capsule of skin for each skeleton bone and joins them into one mesh with two
 * sub-meshes. The layout step first finds the highest texel density at which the unrolled capsules
 * pack into the atlas, then the main loop writes vertices, weights and triangles bone by bone.
 * Bone order ties everything together: the same index selects the chart, the bind pose and the
 * weight. Swelling shapes are derived last, from the finished normals and each vertex's bone.
 */
#include "content/HumanoidMesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "content/HumanoidSkeleton.h"
#include "platform/math/Math.h"

namespace daub::content {

namespace {

constexpr int kSegments = 12;  // around each limb
constexpr int kCapRows = 4;    // from a pole to the equator of each cap
// Each cap has kCapRows + 1 = 5 rings, counting its pole and its equator, hence 10. The two
// equators are separate rings, and the band between them is the straight side.
constexpr int kRings = 2 * kCapRows + 2;
constexpr float kSwell = 0.6f;  // of the bone's radius, at full weight

struct Chart {
    float width, height;  // in texels
    float x = 0.0f, y = 0.0f;
};

// Length of the outline from pole to pole: two quarter circles, together Pi * radius, plus the
// straight part. It becomes the height of the bone's chart, with the circumference as its width.
float ProfileLength(const HumanoidBone& b) {
    return Mathf::Pi * b.radius + SegmentEnd(b) - SegmentStart(b);
}

// Shelves of charts, tallest first, `gutter` texels apart and from the edges; false when they do not fit.
bool Pack(std::vector<Chart>& charts, float size, float gutter) {
    std::vector<std::size_t> order(charts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return charts[a].height > charts[b].height; });
    float x = gutter, y = gutter, shelf = 0.0f;
    for (std::size_t i : order) {
        Chart& c = charts[i];
        if (x + c.width + gutter > size) {
            x = gutter;
            y += shelf + gutter;
            shelf = 0.0f;
        }
        // Checked again after the shelf change: a chart wider than the atlas fails even on an
        // empty shelf, and a tall one may run off the top.
        if (x + c.width + gutter > size || y + c.height + gutter > size)
            return false;
        c.x = x;
        c.y = y;
        x += c.width + gutter;
        shelf = std::max(shelf, c.height);
    }
    return true;
}

// The same texel density on every chart, as high as still packs; whole texels keep edges off texel centres'
// rounding.
std::vector<Chart> LayOut(const std::vector<HumanoidBone>& bones) {
    const auto size = static_cast<float>(kHumanoidAtlasSize);
    const auto gutter = static_cast<float>(kHumanoidChartGutter);
    std::vector<Chart> charts(bones.size());
    float low = 1.0f, high = size * 4.0f;  // texels per metre
    // Bisection: a density that packs becomes the new lower bound, one that does not becomes the
    // upper. Thirty halvings narrow the range of about 4095 to a few millionths of a texel per
    // metre.
    for (int i = 0; i < 30; ++i) {
        const float density = 0.5f * (low + high);
        for (std::size_t b = 0; b < bones.size(); ++b)
            charts[b] = {std::floor(2.0f * Mathf::Pi * bones[b].radius * density),
                         std::floor(ProfileLength(bones[b]) * density)};
        (Pack(charts, size, gutter) ? low : high) = density;
    }
    // The last density tried may have failed, so the charts are sized and packed again at the best
    // one that fitted. A radius of 0.12 at 300 texels per metre gives a width of floor(226.19) =
    // 226.
    for (std::size_t b = 0; b < bones.size(); ++b)
        charts[b] = {std::floor(2.0f * Mathf::Pi * bones[b].radius * low),
                     std::floor(ProfileLength(bones[b]) * low)};
    Pack(charts, size, gutter);
    return charts;
}

}  // namespace

HumanoidMeshData BuildHumanoidMesh() {
    const auto& bones = HumanoidBones();
    const std::vector<Chart> charts = LayOut(bones);
    const auto atlas = static_cast<float>(kHumanoidAtlasSize);

    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<BoneWeight> weights;
    std::vector<int> vertexBone;
    std::vector<std::uint32_t> body, face;
    std::vector<Matrix4x4> bindPoses;

    for (std::size_t b = 0; b < bones.size(); ++b) {
        const HumanoidBone& bone = bones[b];
        const Quaternion rotation = HumanoidBoneRotation(bone);
        const Matrix4x4 place = TRS(bone.position, rotation, Vector3(1.0f));
        // The vertices below are stored in figure space, and this inverse takes them back into the
        // bone's space. It matches the pose BuildHumanoid gives the bones; if the two differed,
        // the skin would be distorted at rest.
        bindPoses.push_back(glm::inverse(place));
        const Chart& chart = charts[b];
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const float profile = ProfileLength(bone);
        for (int ring = 0; ring < kRings; ++ring) {
            // Rings 0..kCapRows are the lower cap (pole to equator), the rest the upper cap.
            const bool upper = ring > kCapRows;
            const int step = upper ? ring - kCapRows - 1 : ring;
            // Latitude on the cap, from -90 degrees at the lower pole to 90 at the upper. Ring 0
            // is -90, ring 2 is -45, rings 4 and 5 are both 0, ring 7 is 45 and ring 9 is 90.
            const float phi =
                upper ? 0.5f * Mathf::Pi * static_cast<float>(step) / kCapRows
                      : -0.5f * Mathf::Pi + 0.5f * Mathf::Pi * static_cast<float>(step) / kCapRows;
            const float centreY = upper ? SegmentEnd(bone) : SegmentStart(bone);
            // Distance along the profile from the lower pole, for an even texel density along the limb.
            const float arc =
                upper ? 0.5f * Mathf::Pi * bone.radius + centreY - SegmentStart(bone) + phi * bone.radius
                      : (phi + 0.5f * Mathf::Pi) * bone.radius;
            // The last vertex repeats the first one's position but takes the chart's right edge as
            // its u; without it the final column would stretch back across the whole chart.
            for (int s = 0; s <= kSegments; ++s) {
                const float a = 2.0f * Mathf::Pi * static_cast<float>(s) / kSegments;
                // Around Y the same way as the level shapes' tubes, so the winding below faces out.
                const Vector3 around(-std::sin(a), 0.0f, -std::cos(a));
                const Vector3 n = around * std::cos(phi) + Vector3(0.0f, std::sin(phi), 0.0f);
                const Vector3 local = Vector3(0.0f, centreY, 0.0f) + n * bone.radius;
                vertices.push_back(Vector3(place * Vector4(local, 1.0f)));
                normals.push_back(Vec3::Normalized(Quat::Rotate(rotation, n)));
                uvs.push_back({(chart.x + chart.width * static_cast<float>(s) / kSegments) / atlas,
                               (chart.y + chart.height * arc / profile) / atlas});
                BoneWeight w;
                w.boneIndex = {static_cast<int>(b), 0, 0, 0};
                w.weight = {1.0f, 0.0f, 0.0f, 0.0f};
                weights.push_back(w);
                vertexBone.push_back(static_cast<int>(b));
            }
        }
        auto& tris = bone.region == BodyPartType::Head ? face : body;
        constexpr std::uint32_t row = kSegments + 1;
        // Nine bands of 12 quads would give 216 triangles; dropping 12 at each pole leaves 192 per
        // bone.
        for (int ring = 0; ring + 1 < kRings; ++ring)
            for (std::uint32_t s = 0; s < kSegments; ++s) {
                const std::uint32_t i0 = base + static_cast<std::uint32_t>(ring) * row + s, i1 = i0 + 1;
                const std::uint32_t j0 = i0 + row, j1 = i1 + row;
                // At a pole one corner pair meets in a point; only the triangle with area is kept.
                if (ring + 2 != kRings)
                    tris.insert(tris.end(), {i0, j1, j0});
                if (ring != 0)
                    tris.insert(tris.end(), {i0, i1, j1});
            }
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Humanoid");
    // Both the count and the swell need these arrays before they are moved into the mesh below.
    const std::size_t count = vertices.size();
    std::vector<std::vector<Vector3>> swell(6, std::vector<Vector3>(count, Vector3(0.0f)));
    for (std::size_t i = 0; i < count; ++i) {
        const HumanoidBone& bone = bones[static_cast<std::size_t>(vertexBone[i])];
        // Offsets stay zero outside the vertex's own region, so a shape moves one region only. At
        // full weight an upper arm of radius 0.055 grows by 0.6 * 0.055 = 0.033 m.
        swell[static_cast<std::size_t>(bone.region)][i] = normals[i] * (kSwell * bone.radius);
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uvs));
    mesh->SetColors(std::vector<Color>(count, Color::White()));
    mesh->SetTriangles(std::move(body), 0);
    mesh->SetTriangles(std::move(face), 1);
    mesh->SetBoneWeights(std::move(weights));
    mesh->SetBindPoses(std::move(bindPoses));
    static constexpr const char* kRegions[] = {"HandLeft", "HandRight", "LegRight",
                                               "LegLeft",  "Head",      "Torso"};
    // Shapes are added in the order of the region values used as indices above, so kRegions must
    // follow the order of BodyPartType.
    for (std::size_t r = 0; r < 6; ++r)
        mesh->AddBlendShapeFrame(kRegions[r], swell[r]);
    return {std::move(mesh), std::move(vertexBone)};
}

}  // namespace daub::content

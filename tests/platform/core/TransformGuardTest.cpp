// Non-finite values never enter a transform, and a flattened parent never turns a point into NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Matrix4x4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

class TransformGuardTest : public EngineTest {};

TEST_F(TransformGuardTest, NonFiniteValuesAreRefusedAndReportedOnce) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Transform& t = Create("Player").GetTransform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalScale({2, 2, 2});
    const Quaternion turn = Quat::Euler(0, 30, 0);
    t.SetLocalRotation(turn);
    log.Clear();
    for (int frame = 0; frame < 3; ++frame) {
        t.SetLocalPosition({kNaN, 0, 0});
        t.SetPosition({0, kInf, 0});
        t.SetLocalScale({1, 1, -kInf});
        t.SetLocalRotation(Quaternion(kNaN, 0, 0, 0));
    }
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(t.LocalScale(), Vector3(2, 2, 2));
    EXPECT_LT(Quat::Angle(t.LocalRotation(), turn), 1e-3f);
    EXPECT_TRUE(Finite(t.LocalToWorldMatrix()));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Transform on 'Player': position (nan, 0, 0) is not finite; it stays (1, 2, 3)"});
    // Finite values still go through.
    t.SetLocalScale({0.5f, 1, 1});
    EXPECT_EQ(t.LocalScale(), Vector3(0.5f, 1, 1));
}

// A route trail below a zero-scaled object asked where world points fall in its space.
TEST_F(TransformGuardTest, AZeroScaleGivesFinitePointsAndMatrices) {
    Transform& root = Create("Root").GetTransform();
    root.SetLocalPosition({4, -1, 2});
    root.SetLocalRotation(Quat::Euler(10, 40, 0));
    Transform& flat = Create("Flat", &root).GetTransform();
    flat.SetLocalPosition({1, 0, 3});
    flat.SetLocalScale({2, 0, 0.5f});
    Transform& child = Create("Child", &flat).GetTransform();

    const Vector3 world(7.5f, 3.0f, -2.0f);
    const Vector3 local = flat.InverseTransformPoint(world);
    EXPECT_TRUE(Finite(local));
    EXPECT_EQ(local.y, 0.0f);  // nothing can be placed along the flattened axis
    EXPECT_TRUE(Finite(flat.WorldToLocalMatrix()));
    child.SetPosition(world);
    EXPECT_TRUE(Finite(child.LocalPosition()));
    EXPECT_TRUE(Finite(child.Position()));

    // Along the axes that are not flat the point goes back where it came from.
    const Vector3 back = flat.TransformPoint(local);
    const Vector3 expected = flat.TransformPoint(Vector3(local.x, 0, local.z));
    EXPECT_NEAR(Vec3::Distance(back, expected), 0.0f, 1e-4f);

    // With scales that invert, the result matches the general inverse.
    flat.SetLocalScale({2, 3, 0.5f});
    const Vector3 general = Vector3(glm::inverse(flat.LocalToWorldMatrix()) * Vector4(world, 1.0f));
    EXPECT_NEAR(Vec3::Distance(flat.InverseTransformPoint(world), general), 0.0f, 1e-4f);
    const Matrix4x4 inverse = flat.WorldToLocalMatrix() * flat.LocalToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(inverse[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
}

}  // namespace
}  // namespace daub::testing

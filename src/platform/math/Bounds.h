#pragma once
// An axis-aligned box given by its centre and half size; physics and rendering share it.
#include "platform/math/Types.h"

namespace daub {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    bool Contains(const Vector3& p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    // The box that holds this one after `m` (a placement matrix).
    Bounds Transformed(const Matrix4x4& m) const {
        // The absolute matrix maps half sizes to the enclosing box's half sizes.
        const Vector3 c = Vector3(m * Vector4(center, 1.0f));
        const glm::mat3 a(glm::abs(Vector3(m[0])), glm::abs(Vector3(m[1])), glm::abs(Vector3(m[2])));
        return {c, a * extents};
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace daub

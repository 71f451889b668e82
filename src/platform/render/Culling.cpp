/*
 * Takes the six clip planes out of a view-projection matrix and rejects a box only when it lies
 * wholly behind one of them.
 */
#include "platform/render/Culling.h"

namespace daub {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Rows of the clip matrix combine into the planes -w <= x, y, z <= w.
    const Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        // Planes stay unnormalised: distance and reach scale alike and only the sign matters. A
        // box outside near a corner may still pass.
        const float reach = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w + reach < 0.0f)
            return false;
    }
    return true;
}

}  // namespace daub

#pragma once
// The six planes of a view volume, for testing bounds against it.
#include "platform/render/RenderTypes.h"

namespace daub {

struct Frustum {
    Vector4 planes[6];  // inside where dot(plane.xyz, p) + plane.w >= 0

    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    bool Intersects(const Bounds& bounds) const;
};

}  // namespace daub

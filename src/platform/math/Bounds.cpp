#include "platform/math/Bounds.h"

namespace daub {

Bounds Bounds::Transformed(const Matrix4x4& m) const {
    // The absolute matrix maps half sizes to the enclosing box's half sizes.
    const Vector3 c = Vector3(m * Vector4(center, 1.0f));
    const glm::mat3 a(glm::abs(Vector3(m[0])), glm::abs(Vector3(m[1])), glm::abs(Vector3(m[2])));
    return {c, a * extents};
}

}  // namespace daub

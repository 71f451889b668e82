#pragma once
// Where draws are seen from: the view and projection matrices and the camera's frame.
#include "platform/math/Types.h"

namespace daub {

struct RenderView {
    Matrix4x4 view{1.0f};        // world to a right-handed view space (looking down -Z)
    Matrix4x4 projection{1.0f};  // view to clip space, depth -1..1
    Vector3 position{0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    int width = 1;
    int height = 1;

    // A view from explicit matrices (the camera frame is read back from the view matrix).
    static RenderView FromMatrices(const Matrix4x4& view, const Matrix4x4& projection, int width, int height);
};

// Sets the view's global shader properties (_MatrixV, _MatrixP, _MatrixVP, camera position, ...).
void ApplyViewGlobals(const RenderView& view);

}  // namespace daub

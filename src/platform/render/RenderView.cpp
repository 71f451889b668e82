/*
 * Derives a camera's position, axes and clip distances from a view and projection matrix pair, and
 * publishes a view as global shader values. ApplyViewGlobals overwrites the one sheet behind
 * Shader::Globals(), so the view applied last is the one that stays in force.
 */
#include "platform/render/RenderView.h"

#include "platform/render/Shader.h"

namespace daub {

RenderView RenderView::FromMatrices(const Matrix4x4& view, const Matrix4x4& projection, int width,
                                    int height) {
    RenderView v;
    v.view = view;
    v.projection = projection;
    const Matrix4x4 cameraToWorld = glm::inverse(view);
    // The inverse view's columns are the camera's right, up and back axes, then its position;
    // normalising removes any scale in the view.
    v.position = Vector3(cameraToWorld[3]);
    v.right = glm::normalize(Vector3(cameraToWorld[0]));
    v.up = glm::normalize(Vector3(cameraToWorld[1]));
    v.forward = -glm::normalize(Vector3(cameraToWorld[2]));  // views look down -Z
    // Near and far from a GL projection (perspective or orthographic).
    const float a = projection[2][2], b = projection[3][2];
    // Column 2's w entry is nonzero only for perspective. With near 1 and far 3, a = -2 and b =
    // -3, giving -3 / -3 = 1 and -3 / -1 = 3.
    if (projection[2][3] != 0.0f) {
        v.nearPlane = b / (a - 1.0f);
        v.farPlane = b / (a + 1.0f);
    } else {
        // Orthographic with near 1 and far 3 has a = -1 and b = -2, giving -1 / -1 = 1 and -3 / -1
        // = 3.
        v.nearPlane = (b + 1.0f) / a;
        v.farPlane = (b - 1.0f) / a;
    }
    v.width = width;
    v.height = height;
    return v;
}

void ApplyViewGlobals(const RenderView& v) {
    static const int matrixV = Shader::PropertyToID("_MatrixV");
    static const int matrixP = Shader::PropertyToID("_MatrixP");
    static const int matrixVP = Shader::PropertyToID("_MatrixVP");
    static const int cameraPos = Shader::PropertyToID("_WorldSpaceCameraPos");
    static const int screen = Shader::PropertyToID("_ScreenParams");
    static const int projection = Shader::PropertyToID("_ProjectionParams");
    PropertySheet& g = Shader::Globals();
    g.SetMatrix(matrixV, v.view);
    g.SetMatrix(matrixP, v.projection);
    g.SetMatrix(matrixVP, v.projection * v.view);
    g.SetVector(cameraPos, Vector4(v.position, 1.0f));
    const float w = static_cast<float>(v.width), h = static_cast<float>(v.height);
    // Width and height must be nonzero; a width of 100 stores 1.01 in z, so z - 1 is one pixel's
    // share of the width.
    g.SetVector(screen, {w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h});
    g.SetVector(projection, {1.0f, v.nearPlane, v.farPlane, 1.0f / v.farPlane});
}

}  // namespace daub

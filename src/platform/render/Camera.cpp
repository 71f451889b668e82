/*
 * Converts points and rays between world, screen and viewport space, and keeps the camera
 * registered with the render system while it is enabled. The view matrix comes from the transform
 * and the projection from the lens fields; both are rebuilt on each call, so a moved camera needs
 * no refresh step. The viewport functions scale by the pixel size and defer to the screen
 * functions. That size follows the target texture when one is set.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderSystem.h"

namespace daub {

// Copies the settings but not _registrySlot, which keeps its default of -1, so the copy does not
// take over the source's slot. The target texture is shared, not duplicated.
Camera::Camera(const Camera& other)
    : Behaviour(other),
      _fieldOfView(other._fieldOfView),
      _near(other._near),
      _far(other._far),
      _orthographic(other._orthographic),
      _orthographicSize(other._orthographicSize),
      _clearFlags(other._clearFlags),
      _background(other._background),
      _cullingMask(other._cullingMask),
      _depth(other._depth),
      _depthMode(other._depthMode),
      _target(other._target) {}

Camera::~Camera() {
    // Find can give null, so destruction still completes when there is no render system.
    if (RenderSystem* system = RenderSystem::Find())
        system->Unregister(*this);
}

Camera* Camera::Main() {
    RenderSystem* system = RenderSystem::Find();
    if (!system)
        return nullptr;
    // With several tagged cameras, the first in the system's list wins.
    for (Camera* c : system->Cameras())
        if (c->GetGameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

void Camera::OnEnable() {
    RenderSystem::Get().Register(*this);
}

void Camera::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find())
        system->Unregister(*this);
}

int Camera::PixelWidth() const {
    return _target ? _target->Width() : Screen::Width();
}
int Camera::PixelHeight() const {
    return _target ? _target->Height() : Screen::Height();
}
float Camera::Aspect() const {
    // A height of 0 counts as 1, which avoids dividing by zero.
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(PixelHeight(), 1));
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The transform's scale is left out, so scaling the camera's object does not distort the view.
    const Matrix4x4 cameraToWorld =
        glm::translate(Matrix4x4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // Our world is left-handed; GL views look down -Z.
    return glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    // The size is half the height: size 5 at aspect 2 spans -10 to 10 across and -5 to 5 up.
    if (_orthographic)
        return glm::ortho(-_orthographicSize * aspect, _orthographicSize * aspect, -_orthographicSize,
                          _orthographicSize, _near, _far);
    return glm::perspective(glm::radians(_fieldOfView), aspect, _near, _far);
}

RenderView Camera::View() const {
    RenderView v;
    v.view = WorldToCameraMatrix();
    v.projection = ProjectionMatrix();
    const Transform& t = GetTransform();
    v.position = t.Position();
    v.right = t.Right();
    v.up = t.Up();
    v.forward = t.Forward();
    v.nearPlane = _near;
    v.farPlane = _far;
    v.width = PixelWidth();
    v.height = PixelHeight();
    return v;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 eye = WorldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * eye;
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    // Maps -1..1 to pixels: 0.5 on an 800 pixel wide target gives 600. Depth is the negated eye z,
    // because the view looks down -Z, and so it is a distance in world units for both projections.
    return {(clip.x / w * 0.5f + 0.5f) * static_cast<float>(PixelWidth()),
            (clip.y / w * 0.5f + 0.5f) * static_cast<float>(PixelHeight()), -eye.z};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const Matrix4x4 inverse = glm::inverse(ProjectionMatrix() * WorldToCameraMatrix());
    const float x = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float y = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    // Depths -1 and 1 are the near and far planes in GL clip space. Unprojecting both gives two
    // points on the ray, and this works for orthographic cameras too, where rays run parallel.
    Vector4 nearPoint = inverse * Vector4(x, y, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(x, y, 1.0f, 1.0f);
    const Vector3 a = Vector3(nearPoint) / nearPoint.w, b = Vector3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Ray ray = ScreenPointToRay(screen);
    const Transform& t = GetTransform();
    const Vector3 forward = t.Forward();
    // The point on the ray whose distance in front of the camera is screen.z.
    const float along = glm::dot(ray.direction, forward);
    // The ray starts on the near plane, not at the camera, so that distance is taken off first.
    // With near 0.3, screen.z 10 and along 0.97, the point lies (10 - 0.3) / 0.97 = 10 units along
    // the ray.
    const float start = glm::dot(ray.origin - t.Position(), forward);
    return ray.GetPoint(along != 0.0f ? (screen.z - start) / along : 0.0f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 s = WorldToScreenPoint(world);
    return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return ScreenToWorldPoint({viewport.x * static_cast<float>(PixelWidth()),
                               viewport.y * static_cast<float>(PixelHeight()), viewport.z});
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    return ScreenPointToRay(Vector3(viewport.x * static_cast<float>(PixelWidth()),
                                    viewport.y * static_cast<float>(PixelHeight()), 0.0f));
}

}  // namespace daub

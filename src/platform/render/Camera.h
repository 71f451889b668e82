#pragma once
// A perspective (or orthographic) camera. Rendering draws every enabled camera in depth order
// into its target texture, or the screen. Screen points are pixels with the origin at the bottom
// left and z the distance in front of the camera; viewport points are 0..1.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderView.h"

namespace daub {

enum class CameraClearFlags { SolidColor, Depth, Nothing };
enum class DepthTextureMode { None = 0, Depth = 1 };

class Camera final : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // The enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* Main();

    float FieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool on) { _orthographic = on; }
    float OrthographicSize() const { return _orthographicSize; }  // half the view height
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    const Color& BackgroundColor() const { return _background; }
    void SetBackgroundColor(const Color& c) { _background = c; }
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    // Cameras render by rising depth.
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // Depth: the camera's depth is copied to the global "_CameraDepthTexture" after opaque geometry.
    DepthTextureMode GetDepthTextureMode() const { return _depthMode; }
    void SetDepthTextureMode(DepthTextureMode mode) { _depthMode = mode; }
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { _target = std::move(target); }

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    RenderView View() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // From the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0.0f)); }
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    Color _background{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
    float _depth = 0.0f;
    DepthTextureMode _depthMode = DepthTextureMode::None;
    std::shared_ptr<RenderTexture> _target;
    std::size_t _registrySlot = static_cast<std::size_t>(-1);
};

}  // namespace daub

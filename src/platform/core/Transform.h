#pragma once
// Position, rotation and scale of a GameObject, relative to its parent. World values are derived
// and cached; a change marks the transform and its descendants for recomputation.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace daub {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;

    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);

    // Setters refuse non-finite values and keep the old ones (with one error per transform).
    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    // Both at once: the transform and its descendants are marked changed once, not twice.
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    Vector3 LossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& offset, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void LookAt(const Vector3& target, const Vector3& up = Vector3(0, 1, 0));

    Transform* Parent() const { return _parent; }
    // Keeps the world placement by default. Refuses a parent that would make a cycle.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by a path of names ("Arm/Hand"); direct children first.
    Transform* Find(std::string_view path) const;

    // Grows whenever the world placement of this transform may have changed.
    std::uint64_t Version() const { return _version; }

private:
    void MarkChanged();
    void UpdateCache() const;
    template <class V>
    bool Accepts(const V& value, const V& kept, const char* what);

    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::uint64_t _version = 1;
    bool _refusedNonFinite = false;

    mutable bool _dirty = true;
    mutable Matrix4x4 _localToWorld{1.0f};
    mutable Vector3 _worldPosition{0.0f};
    mutable Quaternion _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace daub

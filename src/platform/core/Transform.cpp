/*
 * Stores placement relative to the parent and derives world values on demand. A setter writes
 * local fields and calls MarkChanged, which flags the whole subtree; the next world read goes
 * through UpdateCache, which refreshes ancestors first. World setters convert into the parent's
 * space and end in the local setters. Parent and child links are plain pointers that own nothing,
 * so SetParent and the destructor must keep both sides in step.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/ChangeStamp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"

namespace daub {

// Only the local values are copied. The copy starts without parent or children, with its cache
// dirty, so it is in nobody's child list until SetParent is called.
Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {}

Transform::~Transform() {
    // A parent destroyed earlier has already set _parent to null, so this does not touch freed
    // memory.
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Transform* child : _children)
        child->_parent = nullptr;
    if (!_children.empty())
        ChangeStamp::Bump();  // the children now stand in world space
}

void Transform::MarkChanged() {
    ChangeStamp::Bump();
    _dirty = true;
    ++_version;
    // Children are visited even when already dirty, because their version must grow with each
    // change above them, not just with the first since the last read.
    for (Transform* child : _children)
        child->MarkChanged();
}

// Reading the parent's matrix refreshes the parent in turn, so the recursion climbs to the nearest
// clean ancestor. This relies on MarkChanged having flagged every descendant of a changed
// transform.
void Transform::UpdateCache() const {
    if (!_dirty)
        return;
    const Matrix4x4 local = TRS(_localPosition, _localRotation, _localScale);
    if (_parent) {
        // Local is applied first, then the parent. With no rotation and unit scale, a parent at
        // (10, 0, 0) and a local position of (1, 0, 0) give (11, 0, 0).
        _localToWorld = _parent->LocalToWorldMatrix() * local;
        // Rotation is carried beside the matrix, whose axes also contain scale. Normalizing keeps
        // rounding errors from building up down a deep hierarchy.
        _worldRotation = Quat::Normalize(_parent->Rotation() * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    // The fourth column of a glm matrix holds the translation.
    _worldPosition = Vector3(_localToWorld[3]);
    _dirty = false;
}

Vector3 Transform::Position() const {
    UpdateCache();
    return _worldPosition;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    UpdateCache();
    return _worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // Undoes the parent's rotation: world = parent * local, so local = inverse(parent) * world.
    SetLocalRotation(_parent ? Quat::Normalize(Quat::Inverse(_parent->Rotation()) * rotation) : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // Each step depends on the parent alone, so setting the position does not affect the rotation
    // that follows.
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::EulerAngles() const {
    return Quat::EulerAngles(Rotation());
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Quat::Euler(degrees));
}

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// 1/s, with 0 for a scale too small to invert: a point cannot be placed inside a flattened object, and
// an infinity would spread through every matrix below it.
float SafeReciprocal(float s) {
    // A scale of 4 gives 0.25, and a scale of 0 gives 0, which collapses that axis to the local
    // origin.
    return std::fabs(s) < 1e-20f ? 0.0f : 1.0f / s;
}

}  // namespace

namespace {

std::string Text(float v) {
    char buffer[32];
    // %g keeps six significant digits, so even a negative value with an exponent fits the buffer
    // easily.
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}
std::string Text(const Vector3& v) {
    return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")";
}
std::string Text(const Quaternion& q) {
    // Printed with w last, so a rotation with w 1 and the rest 0 reads (0, 0, 0, 1).
    return "(" + Text(q.x) + ", " + Text(q.y) + ", " + Text(q.z) + ", " + Text(q.w) + ")";
}

}  // namespace

// Setters call this before they write, so a refusal leaves the value, version and cache untouched.
// Position, rotation and scale share one flag: after a refused position, a refused scale is silent
// too.
template <class V>
bool Transform::Accepts(const V& value, const V& kept, const char* what) {
    if (Finite(value))
        return true;
    // Kept as it was: one NaN here would reach every matrix, mesh and body below this transform. Reported
    // once, since a caller that computes it every frame would repeat it every frame.
    if (!_refusedNonFinite)
        Log::Error("Transform on '" + Name() + "': " + what + " " + Text(value) + " is not finite; it stays " +
                   Text(kept));
    _refusedNonFinite = true;
    return false;
}

void Transform::SetLocalPosition(const Vector3& position) {
    if (!Accepts(position, _localPosition, "position"))
        return;
    _localPosition = position;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    if (!Accepts(rotation, _localRotation, "rotation"))
        return;
    // Kept at unit length, since the inverse and the world rotation are built from it.
    _localRotation = Quat::Normalize(rotation);
    MarkChanged();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    _localPosition = position;
    _localRotation = Quat::Normalize(rotation);
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& scale) {
    if (!Accepts(scale, _localScale, "scale"))
        return;
    _localScale = scale;
    MarkChanged();
}

Vector3 Transform::LocalEulerAngles() const {
    return Quat::EulerAngles(_localRotation);
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(Quat::Euler(degrees));
}

Vector3 Transform::LossyScale() const {
    // Multiplies scales axis by axis and ignores rotation: 2 under a parent of 3 gives 6. Under a
    // rotated parent with uneven scale this is only an approximation of the true shape.
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

Vector3 Transform::Forward() const {
    return Rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::Right() const {
    return Rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::Up() const {
    return Rotation() * Vector3(0, 1, 0);
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    UpdateCache();
    return _localToWorld;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    // Level by level rather than one general inverse, which a zero scale turns into NaN.
    const Vector3 inverseScale(SafeReciprocal(_localScale.x), SafeReciprocal(_localScale.y),
                               SafeReciprocal(_localScale.z));
    const Quaternion inverseRotation = Quat::Inverse(_localRotation);
    // The local matrix scales, rotates, then translates, so the inverse undoes these from right to
    // left: translation, rotation, scale.
    const Matrix4x4 inverse = glm::scale(Matrix4x4(1.0f), inverseScale) * glm::mat4_cast(inverseRotation) *
                              glm::translate(Matrix4x4(1.0f), -_localPosition);
    // A world point must pass through the parent's inverse first, which therefore stands on the
    // right.
    return _parent ? inverse * _parent->WorldToLocalMatrix() : inverse;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Recursion brings the point down from the root one level at a time. For a root at (10, 0, 0)
    // with scale 2 and no rotation, x 14 becomes 4 after the subtraction and 2 after the scale.
    const Vector3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    const Vector3 unrotated = Quat::Inverse(_localRotation) * (inParent - _localPosition);
    return {unrotated.x * SafeReciprocal(_localScale.x), unrotated.y * SafeReciprocal(_localScale.y),
            unrotated.z * SafeReciprocal(_localScale.z)};
}

Vector3 Transform::TransformDirection(const Vector3& d) const {
    // Uses rotation alone, so the length is kept whatever the scale; TransformVector applies scale
    // as well.
    return Rotation() * d;
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quat::Inverse(Rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    // The 0 in w leaves out the translation, as a vector has no place of its own.
    return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f));
}

void Transform::Translate(const Vector3& offset, Space space) {
    // A Self offset is turned by the rotation but not scaled, so moving by 1 covers one world unit
    // even on an object scaled by 2.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion delta = Quat::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes; on the left, below, about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(_localRotation * delta);
    else
        SetRotation(delta * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 direction = target - Position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation
    // stays.
    if (Vec3::SqrMagnitude(direction) < 1e-12f)
        return;
    SetRotation(Quat::LookRotation(direction, up));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as its own child. SetParent relies on that
    // to refuse itself as parent.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor)
            return true;
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent)
        return true;
    if (parent && parent->IsChildOf(*this))
        return false;
    // World values must be read before the links change, since afterwards they would be derived
    // from the new parent.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (parent)
        parent->_children.push_back(this);
    // Without this the local values stay as they are and the object moves with its new parent. The
    // fields are written directly, so the subtree is marked once, below.
    if (worldPositionStays) {
        _localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        _localRotation =
            parent ? Quat::Normalize(Quat::Inverse(parent->Rotation()) * worldRotation) : worldRotation;
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
        _localScale = worldScale / glm::max(parentScale, Vector3(1e-6f));
    }
    MarkChanged();
    // Called last, when both links and the dirty flags already describe the new parent.
    GetGameObject().OnParentChanged();
    return true;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!_parent)
        return 0;
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index counts places after removal: in A, B, C, moving A to 2 gives B, C, A, and 9 is
    // clamped to the same place. Placement does not depend on order, so nothing is marked changed.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : _children) {
        if (child->Name() != head)
            continue;
        if (slash == std::string_view::npos)
            return child;
        // Names may repeat: if the first "Arm" has no "Hand", the search goes on to the next
        // "Arm".
        if (Transform* found = child->Find(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

}  // namespace daub

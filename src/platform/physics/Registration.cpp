/*
 * Ties the names used in content to the getters and setters of the physics components. Many
 * settings carry a range for their own value, while rules that span several values are left to
 * check functions, which return an empty string for good data and the error text otherwise. The
 * enumerations and the triangle struct are registered ahead of the components that use them. The
 * four colliders pass their builder through one helper for the setting they share, then go on with
 * their own.
 */
#include "platform/physics/Registration.h"

#include <sstream>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace daub {

namespace {

// A mesh collider's triangles are set together, so that vertices and indices are checked as one.
struct MeshColliderTriangles {
    std::vector<Vector3> vertices;
    // Zero-based positions in `vertices`, three to a triangle, so a corner shared by several
    // triangles can be stored once and named again here.
    std::vector<int> indices;
};

// Reports the first problem it meets. Two empty lists pass, since 0 is a multiple of 3 and the
// loop has nothing to visit.
std::string CheckTriangles(const MeshColliderTriangles& t) {
    if (t.indices.size() % 3 != 0)
        return std::to_string(t.indices.size()) +
               " indices do not make whole triangles (expected a multiple of 3)";
    // The cast turns a negative index into a huge unsigned number, so one comparison catches both
    // ends. With 4 vertices, the indices 0, 1, 4 fail at position 2, because 4 is not below 4.
    for (std::size_t i = 0; i < t.indices.size(); ++i)
        if (static_cast<std::size_t>(t.indices[i]) >= t.vertices.size())
            return "index " + std::to_string(t.indices[i]) + " at " + std::to_string(i) +
                   " points past the " + std::to_string(t.vertices.size()) +
                   " vertices (expected indices below " + std::to_string(t.vertices.size()) + ")";
    return {};
}

// The range of one limit cannot see the other limit, so their order is checked on the whole joint.
// Equal limits pass; a low limit of 30 with a high limit of 20 is refused.
std::string CheckTwist(const CharacterJoint& joint) {
    if (joint.LowTwistLimit() <= joint.HighTwistLimit())
        return {};
    std::ostringstream out;
    out << "the low twist limit " << joint.LowTwistLimit() << " is above the high twist limit "
        << joint.HighTwistLimit() << " (expected low at most high)";
    return out.str();
}

// Takes the builder as an rvalue so that the temporary from `registry.Add` can be passed straight
// in. The returned reference is good only until the end of that statement: chain on it at once and
// do not store it.
template <class C>
TypeBuilder<C, ComponentType>& ColliderFields(TypeBuilder<C, ComponentType>&& builder) {
    return builder.Property("_isTrigger", &C::IsTrigger, &C::SetTrigger);
}

}  // namespace

// Values go through the setters, which tell the world; the ranges refuse at load what the setters would
// refuse at run time, so that a bad file names its field.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
    // The strings are the spelling that content uses, apart from the C++ names: changing one
    // breaks content that already holds it.
    registry.AddEnum<RigidbodyInterpolation>(
        "RigidbodyInterpolation",
        {{"None", RigidbodyInterpolation::None}, {"Interpolate", RigidbodyInterpolation::Interpolate}});
    registry.AddEnum<CollisionDetectionMode>(
        "CollisionDetectionMode", {{"Discrete", CollisionDetectionMode::Discrete},
                                   {"Continuous", CollisionDetectionMode::Continuous},
                                   {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                   {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});
    // A force mode is an argument of the Rigidbody force calls and not a stored setting, so no
    // property below has this type.
    registry.AddEnum<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                              {"Impulse", ForceMode::Impulse},
                                              {"Acceleration", ForceMode::Acceleration},
                                              {"VelocityChange", ForceMode::VelocityChange}});
    registry.AddStruct<MeshColliderTriangles>("MeshColliderTriangles")
        .Field("vertices", &MeshColliderTriangles::vertices)
        .Field("indices", &MeshColliderTriangles::indices, FieldRange::Between(0, 999999))
        .Check(&CheckTriangles);

    // The ranges match the setters: SetMass refuses 0, while both drags accept it. Velocities are
    // left out, being run-time state and not settings.
    registry.Add<Rigidbody>("Rigidbody")
        .Property("_mass", &Rigidbody::Mass, &Rigidbody::SetMass, FieldRange::Above(0))
        .Property("_drag", &Rigidbody::Drag, &Rigidbody::SetDrag, FieldRange::AtLeast(0))
        .Property("_angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag, FieldRange::AtLeast(0))
        .Property("_useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
        .Property("_isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic)
        .Property("_interpolation", &Rigidbody::Interpolation, &Rigidbody::SetInterpolation)
        .Property("_collisionDetection", &Rigidbody::GetCollisionDetectionMode,
                  &Rigidbody::SetCollisionDetectionMode);
    ColliderFields(registry.Add<SphereCollider>("SphereCollider"))
        .Property("_radius", &SphereCollider::Radius, &SphereCollider::SetRadius, FieldRange::Above(0))
        .Property("_centre", &SphereCollider::Centre, &SphereCollider::SetCentre);
    // The height may be 0, but the radius may not.
    ColliderFields(registry.Add<CapsuleCollider>("CapsuleCollider"))
        .Property("_radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius, FieldRange::Above(0))
        .Property("_height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight, FieldRange::AtLeast(0))
        .Property("_direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection,
                  FieldRange::Between(0, 2))
        .Property("_centre", &CapsuleCollider::Centre, &CapsuleCollider::SetCentre);
    ColliderFields(registry.Add<BoxCollider>("BoxCollider"))
        .Property("_size", &BoxCollider::Size, &BoxCollider::SetSize, FieldRange::Above(0))
        .Property("_centre", &BoxCollider::Centre, &BoxCollider::SetCentre);
    // Both lists form one property because SetTriangles takes them together; as two properties,
    // the first one set would be paired with a stale or empty partner.
    ColliderFields(registry.Add<MeshCollider>("MeshCollider"))
        .Property(
            "_triangles",
            [](const MeshCollider& c) {
                // The struct owns its lists, so changing it leaves the collider as it was.
                return MeshColliderTriangles{c.Vertices(), c.Indices()};
            },
            [](MeshCollider& c, MeshColliderTriangles t) {
                // An empty mesh is the default, not a mistake to report.
                if (!t.vertices.empty() || !t.indices.empty())
                    c.SetTriangles(std::move(t.vertices), std::move(t.indices));
            });
    // `_connectedBody` is bound to the member itself, so no setter runs for it, unlike the joint's
    // other settings. The axes must not be zero because a zero vector gives no direction.
    registry.Add<CharacterJoint>("CharacterJoint")
        .Field("_connectedBody", &CharacterJoint::_connectedBody)
        .Property("_anchor", &CharacterJoint::Anchor, &CharacterJoint::SetAnchor)
        .Property("_axis", &CharacterJoint::Axis, &CharacterJoint::SetAxis, FieldRange::NonZero())
        .Property("_swingAxis", &CharacterJoint::SwingAxis, &CharacterJoint::SetSwingAxis,
                  FieldRange::NonZero())
        .Property("_lowTwistLimit", &CharacterJoint::LowTwistLimit, &CharacterJoint::SetLowTwistLimit,
                  FieldRange::Between(-180, 180))
        .Property("_highTwistLimit", &CharacterJoint::HighTwistLimit, &CharacterJoint::SetHighTwistLimit,
                  FieldRange::Between(-180, 180))
        .Property("_swing1Limit", &CharacterJoint::Swing1Limit, &CharacterJoint::SetSwing1Limit,
                  FieldRange::Between(0, 180))
        .Property("_swing2Limit", &CharacterJoint::Swing2Limit, &CharacterJoint::SetSwing2Limit,
                  FieldRange::Between(0, 180))
        .Property("_enableProjection", &CharacterJoint::EnableProjection,
                  &CharacterJoint::SetEnableProjection)
        .Property("_projectionDistance", &CharacterJoint::ProjectionDistance,
                  &CharacterJoint::SetProjectionDistance, FieldRange::AtLeast(0))
        .Property("_enableCollision", &CharacterJoint::EnableCollision, &CharacterJoint::SetEnableCollision)
        .Check(&CheckTwist);
}

}  // namespace daub

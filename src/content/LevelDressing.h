#pragma once
// The level dressing that scene files place: props shaped in code and the sun.
#include <optional>
#include <string>
#include <vector>

#include "content/ProceduralShapes.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

// What a blob shadow makes of a prop's top: ground it lies on, water it is not drawn on, or neither
// (passed through, like a cloud or a shadow itself).
enum class SurfaceKind { Ground, Water, None };

// Gives its object a mesh renderer drawing a shape of `_size` in `_color` (shared with equal props).
class ProceduralMesh : public Component {
public:
    void Awake() override;
    // The world height of the shape's top above or below `point` (its vertical through the shape's
    // footprint), or nothing where the vertical misses it. Exact for shapes turned about the vertical only.
    std::optional<float> TopAt(const Vector3& point) const;

    MeshShape _shape = MeshShape::Box;
    Vector3 _size{1.0f};
    Color _color = Color::White();
    int _segments = 16;
    std::string _shader = "Daub/Lit";
    SurfaceKind _surface = SurfaceKind::Ground;
};

// Keeps its object (a flat disc under a figure) on the highest ground below its parent, `_lift` above it,
// shrinking as the parent rises; where the highest surface below is water, or there is none within
// `_reach`, it is not drawn. Surfaces are the level's props, gathered at its first update.
class BlobShadow : public Behaviour {
public:
    void LateUpdate() override;

    float _lift = 0.06f;
    float _reach = 30.0f;
    float _shrinkPerMetre = 0.12f;  // of its size, for each metre the parent is above the ground
    float _smallest = 0.4f;

private:
    void Gather();
    bool _gathered = false;
    std::vector<Ref<ProceduralMesh>> _surfaces;
    Vector3 _scale{1.0f};
};

// Gives its object a collider of `_size` (a box, or a sphere of the smallest extent) and, with a mass,
// a rigid body that falls under gravity; without one the collider stands still.
class ProceduralBody : public Component {
public:
    void Awake() override;

    MeshShape _shape = MeshShape::Box;
    Vector3 _size{1.0f};
    float _mass = 0.0f;
};

// The scene's directional light along its object's forward axis, and the ambient colour.
class SunLight : public Behaviour {
public:
    void Awake() override;

    Color _color{1.0f, 0.96f, 0.88f, 1.0f};
    float _intensity = 1.0f;
    Color _ambient{0.55f, 0.6f, 0.72f, 1.0f};
};

}  // namespace daub

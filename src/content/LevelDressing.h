#pragma once
// The level dressing that scene files place: props shaped in code and the sun.
#include <string>

#include "content/ProceduralShapes.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

// Gives its object a mesh renderer drawing a shape of `_size` in `_color` (shared with equal props).
class ProceduralMesh : public Component {
public:
    void Awake() override;

    MeshShape _shape = MeshShape::Box;
    Vector3 _size{1.0f};
    Color _color = Color::White();
    int _segments = 16;
    std::string _shader = "Daub/Lit";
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

/*
 * Declares passive types without logic of their own: their members only give a loader something to
 * fill from fuzzed text and a writer something to put out again.
 */
#pragma once
// A component with every kind of field, so that fuzzed scenes reach every reader and writer.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ComponentRegistry.h"

namespace daub::fuzz {

enum class Flavour { Plain, Spicy, Sour };

struct Step {
    Vector3 at{0.0f};
    float pause = 0.0f;
    Ref<GameObject> mark;
    std::vector<Flavour> flavours;
};

struct Recipe {
    std::string title;
    std::vector<Vector2> points;
    int servings = 1;
};

class Everything : public Behaviour {
public:
    bool _bool = false;
    int _int = 0;
    float _float = 0.0f;
    std::string _text;
    Flavour _flavour = Flavour::Plain;
    Vector2 _vector2{0.0f};
    Vector3 _vector3{0.0f};
    Quaternion _rotation = IdentityRotation();
    Color _color;
    Gradient _gradient;
    std::vector<float> _list;
    // Fixed at two elements, unlike the vectors, so a file can list too few or too many.
    std::array<int, 2> _array{};
    std::vector<Step> _steps;
    std::vector<std::vector<Vector3>> _nested;
    Ref<GameObject> _object;
    Ref<Transform> _transform;
    // Its own type, so components can refer to each other in a ring.
    Ref<Everything> _component;
    std::vector<Ref<Behaviour>> _behaviours;
    // Shared and read-only; null until a recipe is set.
    std::shared_ptr<const Recipe> _recipe;
};

void RegisterFuzzComponents(ComponentRegistry& registry);

}  // namespace daub::fuzz

#pragma once
// Components with every kind of field, a content folder per test and helpers to load files into scenes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {

enum class Mood { Calm, Angry, Sleepy };

struct Waypoint {
    Vector3 position{0.0f};
    float wait = 0.0f;
    Ref<GameObject> marker;
};

// A data asset.
struct Pose {
    std::string title;
    std::vector<Vector3> points;
    int frames = 1;
};

// Asset types loaded by path and by name.
struct Texture {
    std::string bytes;
};
struct Shader {
    std::string name;
};

class Probe : public Behaviour {
public:
    void Awake() override { awakeCount = _count; }

    bool _flag = false;
    int _count = 3;
    float _speed = 1.5f;
    std::string _label = "probe";
    Mood _mood = Mood::Calm;
    Vector2 _size{1.0f, 2.0f};
    Vector3 _offset{0.0f};
    Quaternion _turn = IdentityRotation();
    Color _tint = Color::White();
    Gradient _colors;
    std::vector<int> _ids;
    std::array<float, 3> _weights{};
    std::vector<Waypoint> _route;
    std::vector<std::vector<int>> _grid;
    Ref<GameObject> _target;
    Ref<Transform> _anchor;
    Ref<Probe> _buddy;
    Ref<Behaviour> _anyBehaviour;
    std::vector<Ref<Probe>> _friends;
    std::shared_ptr<const Pose> _pose;
    std::shared_ptr<const Texture> _texture;
    std::shared_ptr<const Shader> _shader;

    int awakeCount = -1;  // _count as Awake saw it
};

// Ranged values as the game's components have them.
class Limits : public Behaviour {
public:
    int Health = 10;
    float _threshold = 0.5f;
    float _movementSpeedRatio = 1.0f;
    std::vector<int> _bezierPointsCount{3};
};

class Counter : public Behaviour {
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
    int updates = 0;
};

class Plain : public Component {
public:
    int _value = 0;
};

void RegisterTestComponents(ComponentRegistry& registry);

// A fresh content root per test with the game-flow and test components registered.
class SceneFileTest : public EngineTest {
protected:
    SceneFileTest();
    ~SceneFileTest() override;

    void Write(const std::string& path, const std::string& text);
    // Loads `text` as the only scene of the build, now; false (errors logged) when it was refused.
    bool LoadScene(const std::string& text, const std::string& path = "scenes/Test.json");
    // The errors of `text` as the content file `name`, without running anything.
    std::vector<std::string> Errors(const std::string& text, const std::string& name = "scenes/Test.json");
    // The loaded scene's objects written back.
    std::string Written();

    TempDir content;
    ComponentRegistry registry;
};

// Finds an object of the active scene by name, active or not.
GameObject* Find(const std::string& name);

}  // namespace daub::testing

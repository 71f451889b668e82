#pragma once
// The physics side of the demo's per-frame checks (the physics and render headers cannot share a file).
#include <string>

namespace daub {

class GameObject;

namespace ragdoll_demo {

struct FrameCheck {
    float jointExcess = 0.0f;  // degrees past the worst joint's limit
    std::string joint;
    float lowest = 1e9f;  // the lowest point of any bone capsule
};

FrameCheck CheckFigure(const GameObject& figure);
// A static floor whose top is at y = 0.
void AddFloorCollider(GameObject& floor, float size);
// Pushes every bone body of the figure away from `centre` (an explosion's impulse, fading to 0 at `radius`).
void Blast(GameObject& figure, float force, float radius, float upwards, float x, float y, float z);

}  // namespace ragdoll_demo
}  // namespace daub

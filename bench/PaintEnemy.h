#pragma once
// The paint benchmarks' stage: the shipped enemy with its two materials, held in a pose off the bind
// pose, a painter set up as a level sets it, hits spread over the posed surface, and a read-back that
// waits for the GPU. Shared so that every paint figure is taken on the same body.
#include <algorithm>
#include <memory>
#include <vector>

#include "paint/Paintable.h"
#include "paint/PaintingManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/Prefabs.h"

namespace daub::bench {

// The shipped enemy as a level places it, its animation switched off so that the pose holds. `offset`
// moves the whole figure.
inline Paintable* MakeEnemy(const Vector3& offset) {
    GameObject* enemy = Prefabs::Instantiate("prefabs/Enemy.json");
    if (!enemy)
        return nullptr;
    enemy->GetTransform().SetPosition(offset);
    if (auto* animator = enemy->GetComponent<Animator>())
        animator->SetEnabled(false);
    return enemy->GetComponentInChildren<Paintable>();
}

// Bends a few bones so that no limb lies in its bind pose.
inline void PoseEnemy(Paintable& body) {
    Transform* root = body.GetTransform().Parent();
    const struct {
        const char* path;
        Vector3 euler;
    } bends[] = {{"Armature/Hips/Spine/Chest/UpperArmL", {0, 0, -40}},
                 {"Armature/Hips/Spine/Chest/UpperArmR", {20, 0, 50}},
                 {"Armature/Hips/UpperLegL", {30, 0, 0}},
                 {"Armature/Hips/Spine", {10, 15, 0}}};
    for (const auto& b : bends)
        if (Transform* bone = root ? root->Find(b.path) : nullptr)
            bone->SetLocalRotation(bone->LocalRotation() * Quat::Euler(b.euler.x, b.euler.y, b.euler.z));
}

// A painter with the game's two paint shaders; `literal` picks the literal passes from the start (the
// default passes otherwise).
inline PaintingManager& MakePainter(bool literal) {
    GameObject& painter = CreateGameObject("Painter");
    painter.SetActive(false);
    auto& manager = painter.AddComponent<PaintingManager>();
    manager._texturePaint = Shader::Find("Daub/TexturePaint");
    manager._extendIslands = Shader::Find("Daub/ExtendIslands");
    manager.SetLiteralPasses(literal);
    painter.SetActive(true);
    return manager;
}

struct Hit {
    Vector3 point;
    float radius;
    Color color;
};

// Uniform over the posed surface by area; radii as the particle painter draws them by default.
inline std::vector<Hit> SurfaceHits(Renderer& renderer, int count) {
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    std::vector<Hit> hits;
    if (!renderer.DrawnVertices(mesh, positions, toWorld))
        return hits;
    std::vector<std::uint32_t> tris;
    for (int s = 0; s < mesh->SubMeshCount(); ++s)
        tris.insert(tris.end(), mesh->Triangles(s).begin(), mesh->Triangles(s).end());
    auto at = [&](std::size_t i) { return Vector3(toWorld * Vector4((*positions)[tris[i]], 1.0f)); };
    std::vector<float> cumulative;
    float total = 0.0f;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        total += glm::length(glm::cross(at(t + 1) - at(t), at(t + 2) - at(t)));
        cumulative.push_back(total);
    }
    for (int i = 0; i < count; ++i) {
        const float pick = Random::Range(0.0f, total);
        const std::size_t t = static_cast<std::size_t>(
            std::lower_bound(cumulative.begin(), cumulative.end(), pick) - cumulative.begin());
        float u = Random::Value(), v = Random::Value();
        if (u + v > 1.0f)
            u = 1.0f - u, v = 1.0f - v;
        const Vector3 a = at(t * 3), b = at(t * 3 + 1), c = at(t * 3 + 2);
        hits.push_back({a + (b - a) * u + (c - a) * v, Random::Range(0.05f, 0.2f),
                        Color(Random::Value(), Random::Value(), Random::Value(), 1.0f)});
    }
    return hits;
}

// The GPU has finished everything queued once a texel of `texture` is back.
inline void Sync(const std::shared_ptr<RenderTexture>& texture) {
    std::vector<Color> pixel;
    if (texture)
        Graphics::ReadPixels(*texture, {0, 0, 1, 1}, pixel);
}

}  // namespace daub::bench

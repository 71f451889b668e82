#pragma once
// The shared meshes and materials of one engine's level dressing: props of the same shape and size share
// a mesh, props of the same shader and colour share a material. Made on first use, freed with the engine.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "content/ProceduralShapes.h"
#include "platform/core/Engine.h"
#include "platform/math/Color.h"

namespace daub {

class GameObject;
class Material;

// Gives `object` a mesh filter and a mesh renderer (or updates those it has) drawing `mesh` with `material`.
void ShowMesh(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

class LevelArt final : public EngineService {
public:
    explicit LevelArt(Engine&) {}
    static LevelArt& Get();

    std::shared_ptr<Mesh> Shape(MeshShape shape, const Vector3& size, int segments);
    // An unknown shader draws with the error shader (the shader library logs it).
    std::shared_ptr<Material> Paint(const std::string& shader, const Color& color);

private:
    using ShapeKey = std::tuple<MeshShape, float, float, float, int>;
    using PaintKey = std::tuple<std::string, float, float, float, float>;
    std::map<ShapeKey, std::shared_ptr<Mesh>> _shapes;
    std::map<PaintKey, std::shared_ptr<Material>> _paints;
};

}  // namespace daub

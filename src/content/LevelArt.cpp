/*
 * Caches meshes and materials per engine and hangs them on objects, so that equal requests share
 * one instance. Get finds the current engine's cache, Shape and Paint build only when their key is
 * new, and ShowMesh puts the results on an object, reusing a filter or renderer it already has.
 */
#include "content/LevelArt.h"

#include "platform/core/GameObject.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace daub {

namespace {
template <class T>
T& Ensure(GameObject& object) {
    if (T* existing = object.GetComponent<T>())
        return *existing;
    return object.AddComponent<T>();
}
}  // namespace

void ShowMesh(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    Ensure<MeshFilter>(object).SetSharedMesh(std::move(mesh));
    Ensure<MeshRenderer>(object).SetSharedMaterial(std::move(material));
}

LevelArt& LevelArt::Get() {
    return Engine::Current().Service<LevelArt>();
}

std::shared_ptr<Mesh> LevelArt::Shape(MeshShape shape, const Vector3& size, int segments) {
    const ShapeKey key{shape, size.x, size.y, size.z, segments};
    // Indexing adds an empty pointer for a new key, so null means not built yet. Sizes compare
    // exactly: widths 1.0 and 1.001 make two meshes.
    auto& mesh = _shapes[key];
    if (!mesh)
        // Props get a texture layout so that they can keep paint.
        mesh = Shapes::Build(shape, size, segments).ToMesh("Shape", true);
    return mesh;
}

std::shared_ptr<Material> LevelArt::Paint(const std::string& shader, const Color& color) {
    const PaintKey key{shader, color.r, color.g, color.b, color.a};
    auto it = _paints.find(key);
    if (it != _paints.end())
        return it->second;
    auto material = Material::Create(shader);
    if (material)
        material->SetColor("_Color", color);
    // The result is stored even when null, so the same key does not call Create again.
    _paints.emplace(key, material);
    return material;
}

}  // namespace daub

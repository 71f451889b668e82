#include "content/HumanoidSkin.h"

#include <map>
#include <memory>
#include <tuple>

#include "content/HumanoidMesh.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace daub::content {

namespace {

// One body mesh per engine, and one material per shader and colour, shared by every figure.
class HumanoidArt final : public EngineService {
public:
    explicit HumanoidArt(Engine&) {}

    std::shared_ptr<Mesh> BodyMesh() {
        if (!_mesh)
            _mesh = BuildHumanoidMesh().mesh;
        return _mesh;
    }
    std::shared_ptr<Material> Paint(const std::string& shader, const Color& color,
                                    const std::shared_ptr<const Texture2D>& texture = nullptr) {
        auto& slot = _paints[{shader, color.r, color.g, color.b, color.a, texture.get()}];
        if (!slot) {
            slot = Material::Create(shader);
            slot->SetColor("_Color", color);
            if (texture)
                slot->SetTexture("_MainTex", std::const_pointer_cast<Texture2D>(texture));
        }
        return slot;
    }

private:
    std::shared_ptr<Mesh> _mesh;
    // The textures are content assets, alive as long as the figures that name them.
    std::map<std::tuple<std::string, float, float, float, float, const Texture2D*>, std::shared_ptr<Material>>
        _paints;
};

}  // namespace

SkinnedMeshRenderer& AddHumanoidSkin(GameObject& root, const std::vector<GameObject*>& bones,
                                     const HumanoidLook& look) {
    // A "Body" the file holds (to make it paintable) is completed rather than made again.
    Transform* authored = root.GetTransform().Find("Body");
    GameObject& skin = authored ? authored->GetGameObject() : CreateGameObject("Body", &root.GetTransform());
    skin.GetTransform().SetLocalPosition(Vector3(0.0f));
    skin.GetTransform().SetLocalRotation(IdentityRotation());
    auto& art = Engine::Current().Service<HumanoidArt>();
    auto& renderer = skin.AddComponent<SkinnedMeshRenderer>();
    renderer.SetSharedMesh(art.BodyMesh());
    renderer.SetSharedMaterials(
        {art.Paint(look.shader, look.body), art.Paint(look.shader, look.face, look.faceTexture)});
    std::vector<Ref<Transform>> refs;
    for (GameObject* bone : bones)
        refs.emplace_back(&bone->GetTransform());
    renderer.SetBones(std::move(refs));
    renderer.SetRootBone(&bones.front()->GetTransform());
    return renderer;
}

}  // namespace daub::content

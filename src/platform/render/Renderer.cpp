/*
 * Manages a renderer's material slots, its property block and its registration with the
 * RenderSystem. _materials and _ownInstance run in parallel, the flag telling whether that slot
 * already holds this renderer's own copy, so code that resizes or replaces slots must update both.
 * Enabling registers the renderer; disabling or destroying it unregisters it.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace daub {

// _seenFrame and _registrySlot are left at their defaults, so a copy starts unseen and
// unregistered whatever state the source is in.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      _materials(other._materials),
      _ownInstance(other._materials.size(), false),  // the copy makes its own instances when asked
      _block(other._block),
      _hasBlock(other._hasBlock),
      _sortingOrder(other._sortingOrder) {}

Renderer::~Renderer() {
    if (RenderSystem* system = RenderSystem::Find())
        system->Unregister(*this);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _ownInstance.assign(_materials.size(), false);
}

// Replaces slot 0 only, creating it if the list is empty; further slots keep their materials and
// flags.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _ownInstance.push_back(false);
        return;
    }
    _materials[0] = std::move(material);
    _ownInstance[0] = false;
}

Material& Renderer::GetMaterial(int index) {
    if (index < 0 || index >= MaterialCount()) {
        Log::Error("Renderer '" + Name() + "': GetMaterial(" + std::to_string(index) + ") but it has " +
                   std::to_string(MaterialCount()) + " material(s)");
        // One static object serves all bad indices, so values set on it are still there at the
        // next such call.
        static Material scratch(nullptr);
        return scratch;
    }
    const auto i = static_cast<std::size_t>(index);
    // Cloning on first access keeps edits from reaching other users of the shared material. A null
    // slot gets a material built without a shader, so the dereference below is valid.
    if (!_ownInstance[i]) {
        _materials[i] =
            _materials[i] ? std::make_shared<Material>(*_materials[i]) : std::make_shared<Material>(nullptr);
        _ownInstance[i] = true;
    }
    return *_materials[i];
}

const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
    for (int i = 0; i < MaterialCount(); ++i)
        GetMaterial(i);
    return _materials;
}

// The block is copied, so later changes to the caller's block have no effect until it is set
// again.
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    _block = block;
    _hasBlock = !block.IsEmpty();
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    if (_hasBlock)
        out = _block;
    else
        out.Clear();
}

bool Renderer::IsVisible() const {
    if (!IsActiveAndEnabled())
        return false;
    const RenderSystem* system = RenderSystem::Find();
    // The check for a frame above 0 matters because _seenFrame starts at 0: before the first
    // rendered frame, 0 >= 0 would report an unseen renderer as visible.
    return system && system->LastRenderedFrame() > 0 && _seenFrame >= system->LastRenderedFrame();
}

int Renderer::Layer() const {
    return GetGameObject().Layer();
}

void Renderer::OnEnable() {
    RenderSystem::Get().Register(*this);
}

void Renderer::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find())
        system->Unregister(*this);
}

}  // namespace daub

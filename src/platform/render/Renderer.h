#pragma once
// Base of everything a camera draws: a material per sub-mesh (shared, or the renderer's own
// instances on request), an optional property block, a sorting order, and whether a camera saw
// it in the last rendered frame. The layer is its object's.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/RenderView.h"

namespace daub {

class Mesh;

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    int MaterialCount() const { return static_cast<int>(_materials.size()); }
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own copy of material `index`, made on the first call and kept; an index
    // out of range is an error (logged) and gives a detached scratch material.
    Material& GetMaterial(int index = 0);
    // Own copies of every material (as GetMaterial makes them).
    const std::vector<std::shared_ptr<Material>>& Materials();

    // The block's values override the materials' for this renderer; an empty block removes it.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(std::nullptr_t) { _hasBlock = false; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return _hasBlock; }
    const PropertySheet* PropertyBlockSheet() const { return _hasBlock ? &_block.Sheet() : nullptr; }

    // Seen by a camera in the last rendered frame (and enabled on an active object).
    bool IsVisible() const;
    int Layer() const;
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // World-space box around what it draws now.
    virtual Bounds WorldBounds() = 0;

    // The renderer's side of drawing.
    virtual int SubMeshCount() const = 0;
    // Geometry and placement of one sub-mesh as `view` sees it; false when there is nothing.
    virtual bool PrepareDraw(const RenderView& view, int subMesh, GpuGeometry& geometry,
                             Matrix4x4& objectToWorld) = 0;
    // The vertex positions exactly as they are drawn now (in the space `objectToWorld` places),
    // and the mesh whose sub-mesh triangles index them; false when nothing would be drawn.
    virtual bool DrawnVertices(const Mesh*& mesh, const std::vector<Vector3>*& positions,
                               Matrix4x4& objectToWorld) = 0;
    void MarkSeen(std::uint64_t frame) { _seenFrame = frame; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer() = default;
    Renderer(const Renderer& other);

private:
    friend class RenderSystem;
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _ownInstance;
    MaterialPropertyBlock _block;
    bool _hasBlock = false;
    int _sortingOrder = 0;
    std::uint64_t _seenFrame = 0;
    std::size_t _registrySlot = static_cast<std::size_t>(-1);
};

}  // namespace daub

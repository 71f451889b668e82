#pragma once
// Draws the canvases over the screen through the renderer's overlay (after every camera, in screen
// pixels): one draw per run of widgets that sample the same texture, alpha-blended, without depth.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiMesh.h"

namespace daub {

class CommandBuffer;
class Font;
class Material;
class Mesh;
class Texture;
class UiSystem;

class UiRenderer {
public:
    static constexpr int kOverlayOrder = 0;

    UiRenderer(Engine& engine, UiSystem& ui);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // What was drawn in the last frame.
    const UiDrawList& LastDrawList() const { return _list; }
    // The shader every widget draws with; null (with the error logged) when it does not parse.
    static std::shared_ptr<Material> CreateMaterial();
    // The font's atlas as a texture, refreshed when the atlas changed.
    static std::shared_ptr<Texture> AtlasTexture(Font& font);

private:
    static constexpr std::size_t kMaxMaterials = 64;

    void Record(CommandBuffer& cmd);
    void Rebuild();
    const std::shared_ptr<Material>& MaterialFor(const std::shared_ptr<Texture>& texture, int mainTex);

    Engine& _engine;
    std::uint64_t _overlay = 0;
    UiSystem& _ui;
    UiDrawList _list;
    UiDrawList _shown;  // what the mesh holds
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    std::vector<std::pair<std::shared_ptr<Texture>, std::shared_ptr<Material>>> _materials;
    std::vector<Vector3> _positions;
    std::vector<Vector2> _uvs;
    std::vector<Color> _colors;
    std::vector<std::vector<std::uint32_t>> _batchIndices;
    const std::vector<std::uint32_t> _noIndices;
};

}  // namespace daub

#pragma once
// Draws the canvases over the screen through the renderer's overlay (after every camera, in screen
// pixels): one draw per run of widgets that sample the same texture, alpha-blended, without depth.
#include <memory>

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
    void Record(CommandBuffer& cmd);

    Engine& _engine;
    std::uint64_t _overlay = 0;
    UiSystem& _ui;
    UiDrawList _list;
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
};

}  // namespace daub

#include "platform/ui/UiRenderer.h"

#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace daub {

namespace {
// Widgets draw in hierarchy order over everything: no depth test, no culling of either winding.
constexpr const char* kShader = R"(@shader Daub/UI
@queue Overlay
@property _MainTex texture white
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@ztest Always
@cull Off
@pass UI
@vertex
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV0;
    v_Color = a_Color;
    gl_Position = ObjectToClipPos(vec3(a_Position.xy, 0.0));
}
@fragment
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
)";
}  // namespace

UiRenderer::UiRenderer(Engine& engine, UiSystem& ui)
    : _engine(engine), _ui(ui), _mesh(std::make_shared<Mesh>()), _material(CreateMaterial()) {
    _mesh->SetName("UI");
    _overlay =
        engine.Service<RenderSystem>().AddOverlay(kOverlayOrder, [this](CommandBuffer& cmd) { Record(cmd); });
}

UiRenderer::~UiRenderer() {
    // The renderer may have gone first while the engine shuts down.
    if (auto* render = _engine.FindService<RenderSystem>())
        render->RemoveOverlay(_overlay);
}

std::shared_ptr<Material> UiRenderer::CreateMaterial() {
    static const std::shared_ptr<Shader> shader = Shader::FromSource(kShader, "<built-in UI shader>");
    if (!shader)
        return nullptr;
    auto material = std::make_shared<Material>(shader);
    material->SetName("UI");
    return material;
}

std::shared_ptr<Texture> UiRenderer::AtlasTexture(Font& font) {
    FontAtlas& atlas = font.Atlas();
    if (atlas.gpuTexture && atlas.gpuVersion == atlas.Version())
        return atlas.gpuTexture;
    auto texture = std::dynamic_pointer_cast<Texture2D>(atlas.gpuTexture);
    if (!texture || texture->Width() != atlas.Width() || texture->Height() != atlas.Height()) {
        texture = std::make_shared<Texture2D>(atlas.Width(), atlas.Height());
        texture->SetName("Glyphs " + font.Name());
        texture->SetFilter(FilterMode::Bilinear);
        texture->SetWrap(TextureWrapMode::Clamp);
    }
    std::vector<ColorRGBA8> texels(atlas.Alpha().size());
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = {255, 255, 255, atlas.Alpha()[i]};
    texture->SetPixels32(texels);
    texture->Apply(false);
    atlas.gpuTexture = texture;
    atlas.gpuVersion = atlas.Version();
    return texture;
}

void UiRenderer::Record(CommandBuffer& cmd) {
    _ui.BuildDrawList(_list);
    if (_list.batches.empty() || !_material)
        return;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    positions.reserve(_list.vertices.size());
    uvs.reserve(_list.vertices.size());
    colors.reserve(_list.vertices.size());
    for (const UiVertex& v : _list.vertices) {
        positions.push_back(v.position);
        uvs.push_back(v.uv);
        colors.push_back(v.color);
    }
    _mesh->Clear();
    _mesh->SetVertices(std::move(positions));
    _mesh->SetUVs(0, std::move(uvs));
    _mesh->SetColors(std::move(colors));
    const int batches = static_cast<int>(_list.batches.size());
    _mesh->SetSubMeshCount(batches);
    for (int i = 0; i < batches; ++i) {
        const UiBatch& batch = _list.batches[static_cast<std::size_t>(i)];
        const auto first = _list.indices.begin() + batch.indexStart;
        _mesh->SetTriangles(std::vector<std::uint32_t>(first, first + batch.indexCount), i, false);
    }
    _mesh->RecalculateBounds();
    static const int mainTex = Shader::PropertyToID("_MainTex");
    MaterialPropertyBlock block;
    for (int i = 0; i < batches; ++i) {
        const UiTextureSource& source = _list.batches[static_cast<std::size_t>(i)].source;
        block.Clear();
        if (source.font)
            block.SetTexture(mainTex, AtlasTexture(*source.font));
        else if (source.texture)
            block.SetTexture(mainTex, source.texture);
        cmd.DrawMesh(_mesh, Matrix4x4(1.0f), _material, i, 0, &block);
    }
}

}  // namespace daub

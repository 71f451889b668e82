/*
 * Draws the interface as an overlay of the render system. The constructor registers Record as the
 * callback; it fetches the draw list, rebuilds the mesh if the list differs from the one last
 * uploaded, and issues one draw per batch, with batch i as sub-mesh i. AtlasTexture and
 * MaterialFor supply each batch's texture and material and reuse them across frames. `_shown` is a
 * copy of what the mesh holds, so the two must change together.
 */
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
    // The callback captures `this`, so the overlay must not outlive this object; the destructor
    // removes it.
    _overlay =
        engine.Service<RenderSystem>().AddOverlay(kOverlayOrder, [this](CommandBuffer& cmd) { Record(cmd); });
}

UiRenderer::~UiRenderer() {
    // The renderer may have gone first while the engine shuts down.
    if (auto* render = _engine.FindService<RenderSystem>())
        render->RemoveOverlay(_overlay);
}

std::shared_ptr<Material> UiRenderer::CreateMaterial() {
    // Built on first use and shared by all renderers. A failed build is kept too: `_material`
    // stays null and Record draws nothing.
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
    // A changed atlas of the same size refills its texture. A resized one needs a new texture, and
    // with it a new entry in MaterialFor, which looks materials up by texture pointer.
    if (!texture || texture->Width() != atlas.Width() || texture->Height() != atlas.Height()) {
        texture = std::make_shared<Texture2D>(atlas.Width(), atlas.Height());
        texture->SetName("Glyphs " + font.Name());
        texture->SetFilter(FilterMode::Bilinear);
        texture->SetWrap(TextureWrapMode::Clamp);
    }
    std::vector<ColorRGBA8> texels(atlas.Alpha().size());
    // White with the coverage as alpha leaves the colour to the vertices: coverage 128 under
    // opaque red gives red at about half alpha.
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = {255, 255, 255, atlas.Alpha()[i]};
    texture->SetPixels32(texels);
    texture->Apply(false);
    atlas.gpuTexture = texture;
    atlas.gpuVersion = atlas.Version();
    return texture;
}

namespace {
bool SameVertices(const std::vector<UiVertex>& a, const std::vector<UiVertex>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].uv != b[i].uv || !(a[i].color == b[i].color))
            return false;
    return true;
}

bool SameBatches(const std::vector<UiBatch>& a, const std::vector<UiBatch>& b) {
    if (a.size() != b.size())
        return false;
    // The bounds are left out: they steer batching only, and the draws do not use them.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].source == b[i].source) || a[i].indexStart != b[i].indexStart ||
            a[i].indexCount != b[i].indexCount)
            return false;
    return true;
}
}  // namespace

void UiRenderer::Record(CommandBuffer& cmd) {
    _ui.BuildDrawList(_list);
    // An empty list leaves the mesh and `_shown` as they are, still in step, so the same interface
    // coming back needs no rebuild.
    if (_list.batches.empty() || !_material)
        return;
    // A still interface keeps its mesh: nothing is copied, uploaded or allocated.
    if (!SameVertices(_list.vertices, _shown.vertices) || _list.indices != _shown.indices ||
        !SameBatches(_list.batches, _shown.batches))
        Rebuild();
    static const int mainTex = Shader::PropertyToID("_MainTex");
    for (std::size_t i = 0; i < _list.batches.size(); ++i) {
        const UiTextureSource& source = _list.batches[i].source;
        // A font wins over a texture; with neither, the material keeps the shader's white default.
        std::shared_ptr<Texture> texture = source.font ? AtlasTexture(*source.font) : source.texture;
        cmd.DrawMesh(_mesh, Matrix4x4(1.0f), MaterialFor(texture, mainTex), static_cast<int>(i), 0, nullptr);
    }
}

void UiRenderer::Rebuild() {
    _positions.resize(_list.vertices.size());
    _uvs.resize(_list.vertices.size());
    _colors.resize(_list.vertices.size());
    for (std::size_t i = 0; i < _list.vertices.size(); ++i) {
        _positions[i] = _list.vertices[i].position;
        _uvs[i] = _list.vertices[i].uv;
        _colors[i] = _list.vertices[i].color;
    }
    // Sub-meshes first: a shorter vertex list must not meet the old triangles.
    const int batches = static_cast<int>(_list.batches.size());
    _mesh->SetSubMeshCount(batches);
    _batchIndices.resize(_list.batches.size());
    for (int i = 0; i < batches; ++i)
        _mesh->SetTriangles(_noIndices, i, false);
    _mesh->SetVertices(_positions);
    _mesh->SetUVs(0, _uvs);
    _mesh->SetColors(_colors);
    // The indices count into the shared vertex list, so the real triangles go in only once the
    // vertices are there.
    for (int i = 0; i < batches; ++i) {
        const UiBatch& batch = _list.batches[static_cast<std::size_t>(i)];
        std::vector<std::uint32_t>& indices = _batchIndices[static_cast<std::size_t>(i)];
        const auto first = _list.indices.begin() + batch.indexStart;
        indices.assign(first, first + batch.indexCount);
        _mesh->SetTriangles(indices, i, false);
    }
    _mesh->RecalculateBounds();
    // Copied after the upload, so that the next Record compares against what the mesh really
    // holds.
    _shown.vertices = _list.vertices;
    _shown.indices = _list.indices;
    _shown.batches = _list.batches;
}

const std::shared_ptr<Material>& UiRenderer::MaterialFor(const std::shared_ptr<Texture>& texture,
                                                         int mainTex) {
    // Null is a valid key, for batches that draw plain white. The scan is linear but bounded by
    // kMaxMaterials; at the cap the list is dropped whole and refills from the textures still in
    // use.
    for (const auto& [known, material] : _materials)
        if (known == texture)
            return material;
    // Made once per texture: a material per draw instead of a property block copied into every command.
    if (_materials.size() >= kMaxMaterials)
        _materials.clear();
    auto material = std::make_shared<Material>(*_material);
    if (texture)
        material->SetTexture(mainTex, texture);
    _materials.emplace_back(texture, std::move(material));
    // The reference points into `_materials`, so it holds only until the next call, which may grow
    // or clear the list.
    return _materials.back().second;
}

}  // namespace daub

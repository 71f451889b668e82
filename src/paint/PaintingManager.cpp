#include "paint/PaintingManager.h"

#include "paint/PaintRegion.h"
#include "paint/Paintable.h"
#include "platform/core/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace daub {

PaintingManager::PaintingManager()
    : _prepareUVID(Shader::PropertyToID("_PrepareUV")),
      _positionID(Shader::PropertyToID("_PainterPosition")),
      _hardnessID(Shader::PropertyToID("_Hardness")),
      _strengthID(Shader::PropertyToID("_Strength")),
      _radiusID(Shader::PropertyToID("_Radius")),
      _colorID(Shader::PropertyToID("_PainterColor")),
      _textureID(Shader::PropertyToID("_MainTex")),
      _uvOffsetID(Shader::PropertyToID("_OffsetUV")),
      _uvIslandsID(Shader::PropertyToID("_UVIslands")) {}

void PaintingManager::Awake() {
    s_instance = this;
    // Unset shaders are the shipped ones.
    if (!_texturePaint)
        _texturePaint = Shader::Find("Daub/TexturePaint");
    if (!_extendIslands)
        _extendIslands = Shader::Find("Daub/ExtendIslands");
    *_paintMaterial = std::make_shared<Material>(_texturePaint);
    *_extendMaterial = std::make_shared<Material>(_extendIslands);
    *_command = std::make_unique<CommandBuffer>("CommmandBuffer - " + GetGameObject().Name());
    *_triangles = std::make_shared<std::vector<std::uint32_t>>();
}

void PaintingManager::Run() {
    Graphics::ExecuteCommandBuffer(**_command);
    (*_command)->Clear();
}

void PaintingManager::InitTextures(Paintable& paintable, int matAmount) {
    for (int i = 0; i < matAmount; ++i) {
        if (_literalPasses)
            PrepareIslands(paintable, i);
        else
            paintable.MarkIslandsReady(i, false);  // drawn before the material's first stroke
    }
}

void PaintingManager::PrepareIslands(Paintable& paintable, int index) {
    Renderer* renderer = paintable.GetRenderer();
    auto islands = paintable.GetUVIslands(index);
    if (!renderer || !islands)
        return;
    CommandBuffer& cmd = **_command;
    // Binding the targets brings them into being on the GPU before the first hit.
    cmd.SetRenderTarget(RenderTargetIdentifier(paintable.GetMask(index)));
    cmd.SetRenderTarget(RenderTargetIdentifier(paintable.GetExtend(index)));
    cmd.SetRenderTarget(RenderTargetIdentifier(paintable.GetSupport(index)));
    (*_paintMaterial)->SetFloat(_prepareUVID, 1.0f);
    cmd.SetRenderTarget(RenderTargetIdentifier(islands));
    cmd.DrawRenderer(*renderer, *_paintMaterial, index, 0);
    Run();
    paintable.MarkIslandsReady(index, true);
}

void PaintingManager::SetStrokeValues(Paintable& paintable, int index, const Vector3& pos, float radius,
                                      float hardness, float strength, const Color& color) {
    Material& paint = **_paintMaterial;
    paint.SetFloat(_prepareUVID, 0.0f);
    paint.SetVector(_positionID, Vector4(pos, 0.0f));
    paint.SetFloat(_hardnessID, hardness);
    paint.SetFloat(_strengthID, strength);
    paint.SetFloat(_radiusID, radius);
    paint.SetTexture(_textureID, paintable.GetSupport(index));
    paint.SetColor(_colorID, color);
    Material& extend = **_extendMaterial;
    extend.SetFloat(_uvOffsetID, paintable.ExtendsIslandOffset());
    extend.SetTexture(_uvIslandsID, paintable.GetUVIslands(index));
}

void PaintingManager::Paint(Paintable& paintable, int matAmount, const Vector3& pos, float radius, float hardness,
                            float strength, std::optional<Color> color) {
    if (matAmount <= 0)
        return;
    if (!paintable.IsPrepared()) {
        paintable.ReportOnce("Paintable «" + paintable.GetGameObject().Name() +
                             "» ещё не подготовлен: окраска пропущена.");
        return;
    }
    const Color stroke = color.value_or(Color(1, 0, 0, 1));
    OnPaint.Raise(paintable, pos, radius, stroke);
    for (int i = 0; i < matAmount; ++i) {
        if (_literalPasses) {
            if (!paintable.GetMask(i))
                continue;
            SetStrokeValues(paintable, i, pos, radius, hardness, strength, stroke);
            PaintLiteral(paintable, i);
        } else {
            PaintCulled(paintable, i, pos, radius);
            if (!(*_command)->CommandCount())
                continue;
            SetStrokeValues(paintable, i, pos, radius, hardness, strength, stroke);
            Run();
            (*_triangles)->clear();
        }
    }
}

void PaintingManager::PaintLiteral(Paintable& paintable, int index) {
    Renderer* renderer = paintable.GetRenderer();
    if (!renderer)
        return;
    const RenderTargetIdentifier mask(paintable.GetMask(index)), support(paintable.GetSupport(index)),
        extend(paintable.GetExtend(index));
    CommandBuffer& cmd = **_command;
    cmd.SetRenderTarget(mask);
    cmd.DrawRenderer(*renderer, *_paintMaterial, index, 0);
    cmd.SetRenderTarget(support);
    cmd.Blit(mask, support);
    cmd.SetRenderTarget(extend);
    cmd.Blit(mask, extend, *_extendMaterial);
    Run();
}

// Records (without running) the passes of one stroke that touch only what it can change; records
// nothing when no triangle reaches the brush.
void PaintingManager::PaintCulled(Paintable& paintable, int index, const Vector3& pos, float radius) {
    Renderer* renderer = paintable.GetRenderer();
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    if (!renderer || !renderer->DrawnVertices(mesh, positions, toWorld))
        return;
    std::vector<std::uint32_t>& triangles = **_triangles;
    triangles.clear();
    const RectInt rect =
        CullTriangles(*mesh, index, *positions, toWorld, pos, radius, Paintable::TEXTURE_SIZE, triangles);
    if (triangles.empty())
        return;
    if (!paintable.GetMask(index))
        paintable.CreateTextures(index);
    if (!paintable.IslandsReady(index))
        PrepareIslands(paintable, index);
    if (!paintable.GetMask(index))
        return;
    const RenderTargetIdentifier mask(paintable.GetMask(index)), support(paintable.GetSupport(index)),
        extend(paintable.GetExtend(index));
    CommandBuffer& cmd = **_command;
    cmd.SetRenderTarget(mask);
    cmd.DrawRendererTriangles(*renderer, *_paintMaterial, index, 0, *_triangles);
    cmd.CopyTexture(mask, support, rect);
    // An extend texel reads the mask up to the reach away: those around the changed texels change.
    cmd.EnableScissorRect(GrowRect(rect, ExtendReach(paintable.ExtendsIslandOffset()), Paintable::TEXTURE_SIZE));
    cmd.SetRenderTarget(extend);
    cmd.Blit(mask, extend, *_extendMaterial);
    cmd.DisableScissorRect();
}

void PaintingManager::PaintOnInstance(Paintable& paintable, const Vector3& pos, float radius, float hardness,
                                      float strength, const Color& color) {
    PaintingManager* manager = Instance();
    if (!manager) {
        paintable.ReportOnce("На сцене нет PaintingManager: объект «" + paintable.GetGameObject().Name() +
                             "» не будет окрашен.");
        return;
    }
    manager->Paint(paintable, paintable.MaterialsAmount(), pos, radius, hardness, strength, color);
}

}  // namespace daub

#include "paint/PaintingManager.h"

#include <algorithm>
#include <cmath>

#include "paint/PaintRegion.h"
#include "paint/Paintable.h"
#include "platform/core/FrameOrder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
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
      _uvIslandsID(Shader::PropertyToID("_UVIslands")),
      _strokeCountID(Shader::PropertyToID("_StrokeCount")),
      _strokeSpheresID(Shader::PropertyToID("_StrokeSpheres")),
      _strokeBrushesID(Shader::PropertyToID("_StrokeBrushes")),
      _strokeColorsID(Shader::PropertyToID("_StrokeColors")) {}

namespace {
// Every texel of a pass weighs every stroke of it, so scattered strokes cost more in bigger passes;
// four to a pass was the cheapest for 50 hits over an enemy (the shader takes up to 16).
constexpr int kStrokesPerPass = 4;
constexpr int kPaintPass = 0, kStrokesPass = 1, kCopyRectsPass = 2;
constexpr int kExtendRectsPass = 1;

// Quads over the rectangles (texels of a square texture of `size`), corners in clip space.
void RectQuads(Mesh& mesh, const std::vector<RectInt>& rects, int margin, int size) {
    std::vector<Vector3> corners;
    std::vector<std::uint32_t> indices;
    const float s = static_cast<float>(size);
    for (const RectInt& r : rects) {
        const RectInt g = GrowRect(r, margin, size);
        if (g.width <= 0 || g.height <= 0)
            continue;
        const float x0 = static_cast<float>(g.x) / s * 2.0f - 1.0f,
                    y0 = static_cast<float>(g.y) / s * 2.0f - 1.0f;
        const float x1 = static_cast<float>(g.x + g.width) / s * 2.0f - 1.0f;
        const float y1 = static_cast<float>(g.y + g.height) / s * 2.0f - 1.0f;
        const auto base = static_cast<std::uint32_t>(corners.size());
        corners.insert(corners.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.Clear();
    mesh.SetVertices(std::move(corners));
    mesh.SetTriangles(std::move(indices), 0, false);
}
}  // namespace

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
    *_flushHook = AddHook(Engine::Current(), frame::kPaintFlush, [this] { Flush(); });
    *_copyMaterial = std::make_shared<Material>(_texturePaint);
    *_copyRects = std::make_shared<Mesh>();
    *_extendRects = std::make_shared<Mesh>();
}

void PaintingManager::OnDestroy() {
    if (*_flushHook)
        Engine::Current().RemoveHook(*_flushHook);
    *_flushHook = 0;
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

void PaintingManager::Paint(Paintable& paintable, int matAmount, const Vector3& pos, float radius,
                            float hardness, float strength, std::optional<Color> color) {
    if (matAmount <= 0)
        return;
    if (!paintable.IsPrepared()) {
        paintable.ReportOnce("Paintable «" + paintable.GetGameObject().Name() +
                             "» ещё не подготовлен: окраска пропущена.");
        return;
    }
    const Color stroke = color.value_or(Color(1, 0, 0, 1));
    // A NaN or an infinity would reach the stroke shader's uniforms and smear the whole texture.
    const float values[] = {pos.x,    pos.y,    pos.z,    radius,   hardness,
                            strength, stroke.r, stroke.g, stroke.b, stroke.a};
    for (const float v : values)
        if (!std::isfinite(v)) {
            Log::Error("Paintable «" + paintable.GetGameObject().Name() +
                       "»: окраска с бесконечным или неопределённым числом пропущена.");
            return;
        }
    OnPaint.Raise(paintable, pos, radius, stroke);
    if (!_literalPasses) {
        _pending->push_back({Ref<Paintable>(&paintable), matAmount, pos, radius, hardness, strength, stroke});
        return;
    }
    for (int i = 0; i < matAmount; ++i) {
        if (!paintable.GetMask(i))
            continue;
        SetStrokeValues(paintable, i, pos, radius, hardness, strength, stroke);
        PaintLiteral(paintable, i);
    }
}

void PaintingManager::Flush() {
    if (_pending->empty())
        return;
    std::vector<PendingStroke> strokes;
    strokes.swap(*_pending);
    // Strokes of one paintable keep their order; different paintables do not touch each other.
    std::vector<Paintable*> order;
    for (const PendingStroke& s : strokes)
        if (Paintable* p = s.paintable.Get(); p && std::find(order.begin(), order.end(), p) == order.end())
            order.push_back(p);
    std::vector<const PendingStroke*> batch;
    for (Paintable* paintable : order) {
        if (!paintable->IsPrepared())
            continue;  // disabled since: its paint is gone anyway
        int materials = 0;
        for (const PendingStroke& s : strokes)
            if (s.paintable.Get() == paintable)
                materials = std::max(materials, s.matAmount);
        for (int i = 0; i < materials; ++i) {
            batch.clear();
            std::vector<RectInt> touched;
            for (const PendingStroke& s : strokes) {
                if (s.paintable.Get() != paintable || s.matAmount <= i)
                    continue;
                batch.push_back(&s);
                if (static_cast<int>(batch.size()) == kStrokesPerPass) {
                    PaintBatch(*paintable, i, batch, touched);
                    batch.clear();
                }
            }
            if (!batch.empty())
                PaintBatch(*paintable, i, batch, touched);
            // The extension reads only the mask, so one pass after the last batch gives what one per
            // batch would.
            ExtendRects(*paintable, i, touched);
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
    cmd.DrawRenderer(*renderer, *_paintMaterial, index, kPaintPass);
    cmd.SetRenderTarget(support);
    cmd.Blit(mask, support);
    cmd.SetRenderTarget(extend);
    cmd.Blit(mask, extend, *_extendMaterial);
    Run();
}

// The strokes in one pass over the triangles any of them reaches; the copy and the extension touch
// only the texels those triangles cover (plus the extension's reach).
void PaintingManager::PaintBatch(Paintable& paintable, int index,
                                 const std::vector<const PendingStroke*>& strokes,
                                 std::vector<RectInt>& touched) {
    Renderer* renderer = paintable.GetRenderer();
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    if (!renderer || !renderer->DrawnVertices(mesh, positions, toWorld) || index >= mesh->SubMeshCount())
        return;
    const std::vector<std::uint32_t>& all = mesh->Triangles(index);
    std::vector<std::uint8_t>& seen = *_triangleSeen;
    seen.assign(all.size() / 3, 0);
    std::vector<std::uint32_t>& found = *_strokeTriangles;
    std::vector<RectInt> strokeRects, rects;
    std::vector<Vector4> spheres, brushes, colors;
    RectInt reached{};
    for (const PendingStroke* s : strokes) {
        found.clear();
        const RectInt r = CullTriangles(*mesh, index, *positions, toWorld, s->pos, s->radius,
                                        Paintable::TEXTURE_SIZE, found, &seen, &strokeRects);
        if (r.width <= 0 || r.height <= 0)
            continue;  // reaches nothing of this material
        reached = spheres.empty() ? r : UnionRect(reached, r);
        spheres.emplace_back(s->pos, s->radius);
        brushes.emplace_back(s->hardness, s->strength, 0.0f, 0.0f);
        colors.push_back(s->color.ToVector4());
    }
    if (spheres.empty())
        return;
    // Strokes of a batch mostly reach the same texels: each texel is copied once.
    for (const RectInt& r : strokeRects)
        JoinRect(rects, r);
    // The triangles in the sub-mesh's own order.
    std::vector<std::uint32_t>& triangles = **_triangles;
    triangles.clear();
    for (std::size_t t = 0; t < seen.size(); ++t)
        if (seen[t])
            triangles.insert(triangles.end(), {all[t * 3], all[t * 3 + 1], all[t * 3 + 2]});
    if (!paintable.GetMask(index))
        paintable.CreateTextures(index);
    if (!paintable.IslandsReady(index))
        PrepareIslands(paintable, index);
    if (!paintable.GetMask(index))
        return;
    Material& paint = **_paintMaterial;
    paint.SetFloat(_prepareUVID, 0.0f);
    paint.SetFloat(_strokeCountID, static_cast<float>(spheres.size()));
    spheres.resize(kStrokesPerPass, Vector4(0.0f));
    brushes.resize(kStrokesPerPass, Vector4(0.0f));
    colors.resize(kStrokesPerPass, Vector4(0.0f));
    paint.SetVectorArray(_strokeSpheresID, spheres);
    paint.SetVectorArray(_strokeBrushesID, brushes);
    paint.SetVectorArray(_strokeColorsID, colors);
    paint.SetTexture(_textureID, paintable.GetSupport(index));
    // Copy and extension cover only the strokes' own rectangles (a few per stroke, over the texels
    // within its reach): scattered strokes would make one enclosing rectangle nearly the whole texture.
    RectQuads(**_copyRects, rects, 0, Paintable::TEXTURE_SIZE);
    (*_copyMaterial)->SetTexture(_textureID, paintable.GetMask(index));

    CommandBuffer& cmd = **_command;
    cmd.SetRenderTarget(RenderTargetIdentifier(paintable.GetMask(index)));
    // Beyond the strokes' reach the pass writes back what the support holds, which the mask holds
    // too: a large triangle (a ground) under a small brush need not be drawn whole.
    cmd.EnableScissorRect(reached);
    cmd.DrawRendererTriangles(*renderer, *_paintMaterial, index, kStrokesPass, *_triangles);
    cmd.DisableScissorRect();
    cmd.SetRenderTarget(RenderTargetIdentifier(paintable.GetSupport(index)));
    cmd.DrawMesh(*_copyRects, Matrix4x4(1.0f), *_copyMaterial, 0, kCopyRectsPass);
    Run();
    triangles.clear();
    for (const RectInt& r : rects)
        JoinRect(touched, r);
}

void PaintingManager::ExtendRects(Paintable& paintable, int index, const std::vector<RectInt>& touched) {
    if (touched.empty() || !paintable.GetExtend(index))
        return;
    // An extend texel reads the mask up to the reach away: those around the changed texels change.
    RectQuads(**_extendRects, touched, ExtendReach(paintable.ExtendsIslandOffset()), Paintable::TEXTURE_SIZE);
    Material& extendMaterial = **_extendMaterial;
    extendMaterial.SetFloat(_uvOffsetID, paintable.ExtendsIslandOffset());
    extendMaterial.SetTexture(_uvIslandsID, paintable.GetUVIslands(index));
    extendMaterial.SetTexture(_textureID, paintable.GetMask(index));
    CommandBuffer& cmd = **_command;
    cmd.SetRenderTarget(RenderTargetIdentifier(paintable.GetExtend(index)));
    cmd.DrawMesh(*_extendRects, Matrix4x4(1.0f), *_extendMaterial, 0, kExtendRectsPass);
    Run();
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

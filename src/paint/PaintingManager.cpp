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
      _strokeDataID(Shader::PropertyToID("_StrokeData")) {}

namespace {
// A pass takes at most 64 strokes (its stroke data is a uniform array of 65 with the padding stroke).
constexpr int kMaxStrokes = 64;
// The stroke number that pads a triangle's four of a layer: its data (radius 0) reaches no texel.
constexpr float kNoStroke = static_cast<float>(kMaxStrokes);
// The extension covers tiles of 16 x 16 texels around what changed.
constexpr int kTileShift = 4, kTiles = Paintable::TEXTURE_SIZE >> kTileShift;
// A texel outside the islands with an island texel within 4 texels lies within 4 * sqrt(2) of a border.
constexpr int kBorderMargin = 7;
constexpr int kPaintPass = 0, kLayerPass = 1, kLayerFetchPass = 2;
constexpr int kExtendPass = 0, kExtendNearestPass = 1, kNearestPass = 2;
}  // namespace

// What one default pass of a material draws: the strokes, per triangle the strokes that reach it and
// the tiles the extension covers. Kept between flushes to reuse the memory.
struct PaintingManager::PassPlan {
    WorldTriangles placed;
    std::vector<std::uint32_t> reached;
    std::vector<std::vector<std::uint8_t>> lists;  // per triangle of the sub-mesh, in call order
    std::vector<std::uint8_t> extendTile;          // per tile
    std::vector<Vector4> spheres, brushes, colors, data;
    std::vector<Vector3> layerPositions;
    std::vector<Vector2> layerUVs;
    std::vector<Color> layerStrokes;
    std::vector<std::uint32_t> layerIndices;

    int Strokes() const { return static_cast<int>(spheres.size()); }
    void Reset(std::size_t triangles) {
        lists.resize(triangles);
        for (auto& l : lists)
            l.clear();
        spheres.clear();
        brushes.clear();
        colors.clear();
    }
    void Add(const Vector3& pos, float radius, float hardness, float strength, const Color& color) {
        const auto stroke = static_cast<std::uint8_t>(spheres.size());
        for (const std::uint32_t t : reached)
            lists[t].push_back(stroke);
        spheres.emplace_back(pos, radius);
        brushes.emplace_back(hardness, strength, 0.0f, 0.0f);
        colors.push_back(color.ToVector4());
    }
    // The tiles the extension has to work out again: those by the islands' borders within `reach` of a texel
    // a reached triangle covers (a texel outside the islands shows an island texel at most `reach` away; the
    // layers write the island texels themselves).
    void Changed(int reach, const std::vector<std::uint8_t>& border) {
        extendTile.assign(static_cast<std::size_t>(kTiles * kTiles), 0);
        const bool bordered = border.size() == extendTile.size();
        for (std::size_t t = 0; t < lists.size(); ++t) {
            if (lists[t].empty())
                continue;
            const RectInt g = GrowRect(placed.texels[t], reach, Paintable::TEXTURE_SIZE);
            if (g.width <= 0 || g.height <= 0)
                continue;
            for (int y = g.y >> kTileShift; y <= (g.y + g.height - 1) >> kTileShift; ++y)
                for (int x = g.x >> kTileShift; x <= (g.x + g.width - 1) >> kTileShift; ++x) {
                    const auto tile = static_cast<std::size_t>(y * kTiles + x);
                    extendTile[tile] = bordered ? border[tile] : 1;
                }
        }
    }
    // Per stroke its centre and radius, hardness and strength, colour; then the padding stroke (all 0).
    const std::vector<Vector4>& StrokeData() {
        data.assign(static_cast<std::size_t>((kMaxStrokes + 1) * 3), Vector4(0.0f));
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            data[i * 3] = spheres[i];
            data[i * 3 + 1] = brushes[i];
            data[i * 3 + 2] = colors[i];
        }
        return data;
    }
    // Layer `layer` of the triangles: those with more than 4 * layer strokes, each vertex carrying in
    // its colour the triangle's strokes 4 * layer ... 4 * layer + 3; with `layers`, the layers from
    // `layer` on, one after the other. `drawn` gets the texels they can cover. False when no triangle
    // has that many strokes.
    bool Layer(int layer, const Mesh& mesh, int subMesh, const std::vector<Vector3>& positions, Mesh& out,
               RectInt& drawn, int layers = 1) {
        const std::vector<std::uint32_t>& all = mesh.Triangles(subMesh);
        const std::vector<Vector2>& uvs = mesh.UVs(0);
        layerPositions.clear();
        layerUVs.clear();
        layerStrokes.clear();
        drawn = {};
        for (int l = layer; l < layer + layers; ++l) {
            const std::size_t from = static_cast<std::size_t>(l) * 4;
            for (std::size_t t = 0; t < lists.size(); ++t) {
                if (lists[t].size() <= from)
                    continue;
                float four[4] = {kNoStroke, kNoStroke, kNoStroke, kNoStroke};
                for (std::size_t k = 0; k < 4 && from + k < lists[t].size(); ++k)
                    four[k] = static_cast<float>(lists[t][from + k]);
                for (std::size_t c = 0; c < 3; ++c) {
                    const std::uint32_t i = all[t * 3 + c];
                    layerPositions.push_back(positions[i]);
                    layerUVs.push_back(i < uvs.size() ? uvs[i] : Vector2(0.0f));
                    layerStrokes.emplace_back(four[0], four[1], four[2], four[3]);
                }
                const RectInt& r = placed.texels[t];
                if (r.width > 0 && r.height > 0)
                    drawn = drawn.width > 0 ? UnionRect(drawn, r) : r;
            }
        }
        if (layerPositions.empty())
            return false;
        layerIndices.resize(layerPositions.size());
        for (std::size_t i = 0; i < layerIndices.size(); ++i)
            layerIndices[i] = static_cast<std::uint32_t>(i);
        out.Clear();
        out.SetVertices(layerPositions);
        out.SetUVs(0, layerUVs);
        out.SetColors(layerStrokes);
        out.SetTriangles(layerIndices, 0, false);
        return true;
    }
};

// Quads over the marked tiles, a run of neighbours in a row to a quad, corners in clip space.
void TileQuads(Mesh& mesh, const std::vector<std::uint8_t>& marked) {
    std::vector<Vector3> corners;
    std::vector<std::uint32_t> indices;
    const float scale = 2.0f / static_cast<float>(kTiles);
    for (int y = 0; y < kTiles; ++y)
        for (int x = 0; x < kTiles;) {
            if (!marked[static_cast<std::size_t>(y * kTiles + x)]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < kTiles && marked[static_cast<std::size_t>(y * kTiles + end)])
                ++end;
            const float x0 = static_cast<float>(x) * scale - 1.0f,
                        x1 = static_cast<float>(end) * scale - 1.0f;
            const float y0 = static_cast<float>(y) * scale - 1.0f,
                        y1 = static_cast<float>(y + 1) * scale - 1.0f;
            const auto base = static_cast<std::uint32_t>(corners.size());
            corners.insert(corners.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            x = end;
        }
    mesh.Clear();
    mesh.SetVertices(std::move(corners));
    mesh.SetTriangles(std::move(indices), 0, false);
}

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
    *_flushHook = AddHook(Engine::Current(), frame::kPaintFlush, [this] { FlushFrame(); });
    *_extendRects = std::make_shared<Mesh>();
    *_plan = std::make_shared<PassPlan>();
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
    cmd.DrawRenderer(*renderer, *_paintMaterial, index, kPaintPass);
    Run();
    paintable.MarkIslandsReady(index, true);
}

// The islands drawn into a scratch texture (the blank mask of new textures, else the support) and copied
// to the UV-island texture; then, over the tiles near the islands' borders only (elsewhere no texel has an
// island texel within reach, or it is one), the step to the nearest island texel beside each island. The
// scratch then gets the mask's texels back.
void PaintingManager::PrepareNearest(Paintable& paintable, int index, bool fresh) {
    Renderer* renderer = paintable.GetRenderer();
    auto islands = paintable.GetUVIslands(index);
    if (!renderer || !islands)
        return;
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    std::vector<std::uint8_t>& border = paintable.BorderTiles(index);
    if (renderer->DrawnVertices(mesh, positions, toWorld)) {
        MarkBorderTiles(*mesh, index, Paintable::TEXTURE_SIZE, kTileShift, kBorderMargin, border);
    } else {
        border.assign(static_cast<std::size_t>(kTiles * kTiles), 1);
    }
    // Blank paint (new textures) is drawn over and cleared again; paint kept from before needs the support.
    if (!fresh)
        paintable.CreateSupport(index);
    const auto scratch = fresh ? paintable.GetMask(index) : paintable.GetSupport(index);
    const RenderTargetIdentifier mask(paintable.GetMask(index)), scratchTexels(scratch),
        islandTexels(islands);
    CommandBuffer& cmd = **_command;
    cmd.SetRenderTarget(RenderTargetIdentifier(paintable.GetExtend(index)));
    cmd.SetRenderTarget(scratchTexels);
    cmd.ClearRenderTarget(false, true, Color::Clear());
    (*_paintMaterial)->SetFloat(_prepareUVID, 1.0f);
    cmd.DrawRenderer(*renderer, *_paintMaterial, index, kPaintPass);
    cmd.SetRenderTarget(islandTexels);
    cmd.CopyTexture(scratchTexels, islandTexels, {0, 0, Paintable::TEXTURE_SIZE, Paintable::TEXTURE_SIZE});
    TileQuads(**_extendRects, border);
    (*_extendMaterial)->SetTexture(_textureID, scratch);
    cmd.DrawMesh(*_extendRects, Matrix4x4(1.0f), *_extendMaterial, 0, kNearestPass);
    cmd.SetRenderTarget(scratchTexels);
    if (fresh)
        cmd.ClearRenderTarget(false, true, Color::Clear());
    else
        cmd.Blit(mask, scratchTexels);
    Run();
    if (!fresh)
        paintable.MarkSupportBehind(index, false);
    paintable.MarkIslandsReady(index, true);
    paintable.MarkNearestReady(index, true);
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
        CatchUpSupport(paintable, i);
        SetStrokeValues(paintable, i, pos, radius, hardness, strength, stroke);
        PaintLiteral(paintable, i);
    }
}

void PaintingManager::Flush() {
    _firstHitsLeft = -1;
    RunPending();
}

void PaintingManager::FlushFrame() {
    // A material's first hit makes its textures and islands (tens of milliseconds on a software
    // rasterizer): one a frame, so that a burst over several new surfaces does not stall one frame.
    _firstHitsLeft = 1;
    RunPending();
}

void PaintingManager::RunPending() {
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
            for (const PendingStroke& s : strokes)
                if (s.paintable.Get() == paintable &&
                    (s.onlyMaterial < 0 ? s.matAmount > i : s.onlyMaterial == i))
                    batch.push_back(&s);
            PaintMaterial(*paintable, i, batch);
        }
    }
    // What waits for its material's first hit comes first next frame, in its order.
    _pending->insert(_pending->begin(), _waiting->begin(), _waiting->end());
    _waiting->clear();
}

void PaintingManager::CatchUpSupport(Paintable& paintable, int index) {
    if (!paintable.GetMask(index))
        return;
    paintable.CreateSupport(index);
    if (!paintable.SupportBehind(index))
        return;
    const RenderTargetIdentifier mask(paintable.GetMask(index)), support(paintable.GetSupport(index));
    (*_command)->SetRenderTarget(support);
    (*_command)->Blit(mask, support);
    paintable.MarkSupportBehind(index, false);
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
    cmd.Blit(mask, extend, *_extendMaterial, kExtendPass);
    Run();
}

// A material's strokes in as few passes as the stroke and list room allow, each over the triangles
// its strokes reach, in the pose at the flush.
void PaintingManager::PaintMaterial(Paintable& paintable, int index,
                                    const std::vector<const PendingStroke*>& strokes) {
    Renderer* renderer = paintable.GetRenderer();
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    if (!renderer || !renderer->DrawnVertices(mesh, positions, toWorld) || index >= mesh->SubMeshCount())
        return;
    PassPlan& plan = **_plan;
    PlaceTriangles(*mesh, index, *positions, toWorld, Paintable::TEXTURE_SIZE, plan.placed);
    plan.Reset(plan.placed.Count());
    for (const PendingStroke* s : strokes) {
        plan.reached.clear();
        ReachingTriangles(plan.placed, s->pos, s->radius, plan.reached);
        if (plan.reached.empty())
            continue;  // reaches nothing of this material
        if (plan.Strokes() == 0 && !paintable.NearestReady(index) && _firstHitsLeft == 0) {
            for (const PendingStroke* w : strokes) {
                _waiting->push_back(*w);
                _waiting->back().onlyMaterial = index;
            }
            return;
        }
        if (plan.Strokes() == 0 && !paintable.NearestReady(index) && _firstHitsLeft > 0)
            --_firstHitsLeft;
        if (plan.Strokes() == kMaxStrokes) {
            RunPass(paintable, index, plan);
            plan.Reset(plan.placed.Count());
        }
        plan.Add(s->pos, s->radius, s->hardness, s->strength, s->color);
    }
    if (plan.Strokes() > 0)
        RunPass(paintable, index, plan);
}

void PaintingManager::RunPass(Paintable& paintable, int index, PassPlan& plan) {
    Renderer* renderer = paintable.GetRenderer();
    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 toWorld(1.0f);
    if (!renderer || !renderer->DrawnVertices(mesh, positions, toWorld) || index >= mesh->SubMeshCount())
        return;
    // With the target's own texels at hand each layer reads what the one before wrote; otherwise it reads the
    // support, which takes each layer's texels for the next.
    const bool fetch = _framebufferFetch && _texturePaint && _texturePaint->PassOffered(kLayerFetchPass);
    const bool fresh = !paintable.GetMask(index);
    if (fresh)
        paintable.CreateTextures(index, !fetch);
    if (!paintable.NearestReady(index))
        PrepareNearest(paintable, index, fresh);
    if (!paintable.GetMask(index))
        return;
    if (!fetch)
        CatchUpSupport(paintable, index);
    Material& paint = **_paintMaterial;
    paint.SetFloat(_prepareUVID, 0.0f);
    paint.SetVectorArray(_strokeDataID, plan.StrokeData());
    paint.SetTexture(_textureID, paintable.GetSupport(index));
    Material& extend = **_extendMaterial;
    extend.SetFloat(_uvOffsetID, paintable.ExtendsIslandOffset());
    extend.SetTexture(_uvIslandsID, paintable.GetUVIslands(index));
    extend.SetTexture(_textureID, paintable.GetMask(index));
    plan.Changed(ExtendReach(paintable.ExtendsIslandOffset()), paintable.BorderTiles(index));
    TileQuads(**_extendRects, plan.extendTile);

    CommandBuffer& cmd = **_command;
    const RenderTargetIdentifier mask(paintable.GetMask(index)), support(paintable.GetSupport(index));
    // Four strokes of each triangle a layer.
    auto layerMesh = [this](std::size_t layer) -> std::shared_ptr<Mesh>& {
        while (_layerMeshes->size() <= layer)
            _layerMeshes->push_back(std::make_shared<Mesh>());
        return (*_layerMeshes)[layer];
    };
    const RenderTargetIdentifier shown(paintable.GetExtend(index));
    cmd.SetRenderTarget(mask, shown);
    RectInt drawn{};
    if (fetch) {
        // One draw: a texel takes the triangles' layers in the order they come.
        if (plan.Layer(0, *mesh, index, *positions, *layerMesh(0), drawn, kMaxStrokes / 4))
            cmd.DrawMesh(layerMesh(0), toWorld, *_paintMaterial, 0, kLayerFetchPass);
    } else {
        for (std::size_t layer = 0;
             plan.Layer(static_cast<int>(layer), *mesh, index, *positions, *layerMesh(layer), drawn);
             ++layer) {
            cmd.DrawMesh(layerMesh(layer), toWorld, *_paintMaterial, 0, kLayerPass);
            cmd.CopyTexture(mask, support, drawn);
            cmd.SetRenderTarget(mask, shown);
        }
    }
    if (fetch)
        paintable.MarkSupportBehind(index, true);
    cmd.SetRenderTarget(shown);
    cmd.DrawMesh(*_extendRects, Matrix4x4(1.0f), *_extendMaterial, 0, kExtendNearestPass);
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

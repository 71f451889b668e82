#pragma once
// The scene's painter. Paint draws a brush stroke into every material's mask of a Paintable and
// extends it past the UV islands' edges into the texture the object shows.
//
// Two ways to run a hit, with the same texels as the result: the literal passes (per material one
// draw of the whole sub-mesh and two full-texture copies, textures made at start-up) and the
// default passes, which draw only the triangles that reach the brush spheres, into the mask and the
// shown texture at once, extend only the tiles by the islands' borders around them (from a
// nearest-island map made once per material, over those tiles) and make a paintable's textures on
// its first hit. The default passes keep a frame's strokes until the "after animation, before
// render" slot (or Flush) and then run one pass per material for up to 64 strokes, in call order and
// with the same 8-bit rounding between them as one pass per stroke: each triangle carries the strokes
// that reach it, four to a draw (a layer), so a texel weighs only those. Where the device lets a
// fragment read the texel it writes, the layers follow one another in one draw with no copy between
// them and the support texture catches up only when a pass that reads it comes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/math/Color.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace daub {

class Mesh;
class Paintable;

class PaintingManager : public Behaviour {
public:
    static PaintingManager* Instance() { return s_instance.Get(); }

    PaintingManager();
    void Awake() override;
    void OnDestroy() override;

    // The UV-island preparation of every material; nothing when matAmount <= 0. The default
    // passes put it off until the material's first hit.
    void InitTextures(Paintable& paintable, int matAmount);
    // A stroke at `pos` (world space) in each of the first matAmount materials; opaque red
    // without a colour. A paintable whose start-up has not run is reported once and not painted.
    void Paint(Paintable& paintable, int matAmount, const Vector3& pos, float radius, float hardness,
               float strength, std::optional<Color> color = std::nullopt);

    // Paint on the scene's manager; without one the paintable reports it once and nothing happens.
    static void PaintOnInstance(Paintable& paintable, const Vector3& pos, float radius, float hardness,
                                float strength, const Color& color);

    // Raised for every stroke Paint accepts: the paintable, the centre, the radius and the colour.
    Event<Paintable&, Vector3, float, Color> OnPaint;

    // Runs the strokes kept since the last flush. The frame does it before rendering, with one material's
    // first hit at most: the strokes on another new material wait for the next frame.
    void Flush();
    void FlushFrame();
    int PendingStrokes() const { return static_cast<int>(_pending->size()); }

    bool LiteralPasses() const { return _literalPasses; }
    void SetLiteralPasses(bool literal) { _literalPasses = literal; }
    const CommandBuffer& Command() const { return **_command; }
    const std::shared_ptr<Material>& PaintMaterial() const { return *_paintMaterial; }
    const std::shared_ptr<Material>& ExtendMaterial() const { return *_extendMaterial; }

    std::shared_ptr<Shader> _texturePaint;
    std::shared_ptr<Shader> _extendIslands;
    // Runs the literal full-texture passes (and makes every texture at start-up).
    bool _literalPasses = false;
    // Lets the default passes read the texel they write where the device offers it (the same texels).
    bool _framebufferFetch = true;

private:
    struct PendingStroke {
        Ref<Paintable> paintable;
        int matAmount;
        Vector3 pos;
        float radius, hardness, strength;
        Color color;
        int onlyMaterial = -1;  // waiting for that material's first hit: that material only
    };
    struct PassPlan;
    void PaintMaterial(Paintable& paintable, int index, const std::vector<const PendingStroke*>& strokes);
    void RunPass(Paintable& paintable, int index, PassPlan& plan);
    void PrepareIslands(Paintable& paintable, int index);
    void PrepareNearest(Paintable& paintable, int index, bool fresh);
    void SetStrokeValues(Paintable& paintable, int index, const Vector3& pos, float radius, float hardness,
                         float strength, const Color& color);
    void PaintLiteral(Paintable& paintable, int index);
    // The mask's texels into the support where passes that read the mask itself left it behind.
    void CatchUpSupport(Paintable& paintable, int index);
    void Run();
    void RunPending();

    static inline Ref<PaintingManager> s_instance;

    Runtime<std::shared_ptr<Material>> _paintMaterial;
    Runtime<std::shared_ptr<Material>> _extendMaterial;
    Runtime<std::unique_ptr<CommandBuffer>> _command;
    Runtime<std::vector<std::shared_ptr<Mesh>>> _layerMeshes;
    Runtime<std::vector<PendingStroke>> _pending;
    Runtime<std::vector<PendingStroke>> _waiting;
    int _firstHitsLeft = -1;  // below 0: no limit
    Runtime<std::shared_ptr<PassPlan>> _plan;
    Runtime<std::uint64_t> _flushHook;
    Runtime<std::shared_ptr<Mesh>> _extendRects;

    int _prepareUVID, _positionID, _hardnessID, _strengthID, _radiusID, _colorID, _textureID, _uvOffsetID,
        _uvIslandsID, _strokeDataID;
};

}  // namespace daub

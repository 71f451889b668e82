#pragma once
// Turns a draw (geometry, material pass, property block, per-draw values) into a device draw
// call: every active uniform is fed from, in order, the per-draw values, the renderer's property
// block, the material, the global properties and the shader's declared default.
#include <cstdint>
#include <vector>

#include "platform/render/GraphicsDevice.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/RenderView.h"

namespace daub {

class Material;
class Mesh;
class Renderer;
class Texture;

struct DrawRequest {
    const GpuGeometry* geometry = nullptr;
    const Material* material = nullptr;  // null: the error shader
    int pass = 0;
    const PropertySheet* block = nullptr;
    const PropertySheet* perDraw = nullptr;
};

// Draws into the bound target now; false when nothing could be drawn.
bool SubmitDraw(const DrawRequest& request);

// One sub-mesh of a renderer as the view sees it; pass -1 draws every pass. `triangles` (vertex
// indices) replaces the sub-mesh's own triangles.
void DrawRendererNow(Renderer& renderer, const Material* material, int subMesh, int pass,
                     const RenderView& view, const std::vector<std::uint32_t>* triangles = nullptr);
void DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix, const Material* material, int subMesh, int pass,
                 const PropertySheet* block);
// A full-target quad with `source` as "_MainTex"; no material: a plain copy. `region` limits it to
// (xMin, yMin, xMax, yMax) in 0..1 of the target, with the same part of the source.
void DrawBlitNow(const std::shared_ptr<Texture>& source, const Material* material, int pass,
                 const Vector4& region = Vector4(0.0f, 0.0f, 1.0f, 1.0f));

// The texture a sampler reads when nothing is set: "white", "black", "gray" or "clear".
std::shared_ptr<Texture> DefaultTexture(const std::string& name);

}  // namespace daub

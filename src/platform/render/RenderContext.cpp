/*
 * Carries out the drawing requests of a render pass against the state held by the context.
 * DrawRenderers filters the visible list by queue and layer, sorts pointers to what is left, binds
 * the target and then draws each item with the passes whose tags were asked for. Command buffers
 * run on the same state, so the view they leave there is the one later draws use until
 * RestoreCameraMatrices puts the camera's back.
 */
#include <algorithm>

#include "platform/render/DrawSubmit.h"
#include "platform/render/ExecutionState.h"
#include "platform/render/Material.h"
#include "platform/render/RenderPass.h"
#include "platform/render/Renderer.h"

namespace daub {

const std::vector<std::string>& StandardPassTags() {
    static const std::vector<std::string> tags{"Unlit", "Forward", "ForwardOnly", "ForwardLegacy"};
    return tags;
}

void RenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    ExecuteCommands(buffer, _state);
}

void RenderContext::RestoreCameraMatrices() {
    // The state must be set first, as the globals are then applied from it; both have to agree for
    // later draws.
    _state.view = _state.cameraView;
    ApplyViewGlobals(_state.view);
}

int RenderContext::DrawRenderers(const DrawingSettings& drawing, const FilteringSettings& filtering) {
    // Static to reuse its memory between calls, and therefore shared by all contexts: calls must
    // not overlap or nest.
    static std::vector<const VisibleItem*> items;
    items.clear();
    for (const VisibleItem& item : _visible)
        if (filtering.queueRange.Contains(item.queue) && (filtering.layerMask >> item.renderer->Layer() & 1u))
            items.push_back(&item);
    // Ties keep the order of the visible list: the items point into it, so the address breaks them. That
    // is the stable order without the buffer a stable sort would ask for on every frame.
    switch (drawing.sorting) {
        case SortingCriteria::CommonOpaque:
            // Within a queue, nearer items go first, so that the depth test can reject hidden
            // pixels behind them.
            std::sort(items.begin(), items.end(), [](const VisibleItem* a, const VisibleItem* b) {
                if (a->queue != b->queue)
                    return a->queue < b->queue;
                if (a->distance != b->distance)
                    return a->distance < b->distance;
                return a < b;
            });
            break;
        case SortingCriteria::CommonTransparent:
            // Within a queue, the sorting order decides before distance, and farther items go
            // first so that nearer ones blend over them.
            std::sort(items.begin(), items.end(), [](const VisibleItem* a, const VisibleItem* b) {
                if (a->queue != b->queue)
                    return a->queue < b->queue;
                if (a->sortingOrder != b->sortingOrder)
                    return a->sortingOrder < b->sortingOrder;
                if (a->distance != b->distance)
                    return a->distance > b->distance;
                return a < b;
            });
            break;
        case SortingCriteria::None:
            break;
    }
    // With nothing left to draw, the target is not even bound.
    if (items.empty() || !BindTarget(_state))
        return 0;
    int drawn = 0;
    for (const VisibleItem* item : items) {
        // An override draws each item once with the chosen pass, ignoring its own material and the
        // tags.
        if (drawing.overrideMaterial) {
            DrawRendererNow(*item->renderer, drawing.overrideMaterial.get(), item->subMesh,
                            drawing.overridePass, _state.view);
            ++drawn;
            continue;
        }
        const Shader& shader = item->material ? item->material->DrawShader() : *Shader::ErrorShader();
        bool any = false;
        // Passes run in the shader's order, not in the order of the requested tags.
        for (int p = 0; p < shader.PassCount(); ++p) {
            const std::string& tag = shader.Pass(p).tag;
            // The error shader stands in for whatever pass was asked for.
            if (item->material &&
                std::find(drawing.passTags.begin(), drawing.passTags.end(), tag) == drawing.passTags.end())
                continue;
            DrawRendererNow(*item->renderer, item->material, item->subMesh, p, _state.view);
            any = true;
        }
        // Counts items, not passes: one drawn with two matching passes adds 1, one with none adds
        // 0.
        drawn += any ? 1 : 0;
    }
    return drawn;
}

}  // namespace daub

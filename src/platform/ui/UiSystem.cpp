#include "platform/ui/UiSystem.h"
#include "platform/core/FrameOrder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderer.h"

namespace daub {

UiSystem::UiSystem(Engine& engine)
    : _engine(engine),
      _hook(AddHook(engine, frame::kUiDispatch, [this] { BeginFrame(); })),
      _renderer(std::make_unique<UiRenderer>(engine, *this)) {
    engine.Service<InputSystem>().SetPressFilter([this](const Vector2& p) { return ClaimsPress(p); });
}

UiSystem::~UiSystem() {
    _engine.RemoveHook(_hook);
    if (auto* input = _engine.FindService<InputSystem>())
        input->SetPressFilter(nullptr);
}

void UiSystem::Add(Canvas& canvas) {
    for (const Ref<Canvas>& c : _canvases)
        if (c.Get() == &canvas)
            return;
    _canvases.emplace_back(&canvas);
}

void UiSystem::Remove(Canvas& canvas) {
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

const std::vector<Canvas*>& UiSystem::RootCanvases() const {
    std::vector<Canvas*>& roots = _roots;
    roots.clear();
    for (const Ref<Canvas>& c : _canvases)
        if (c && c->IsActiveAndEnabled() && c->IsRootCanvas())
            roots.push_back(c.Get());
    // An insertion sort: stable, and without the buffer a stable sort asks for on every frame.
    for (std::size_t i = 1; i < roots.size(); ++i)
        for (std::size_t j = i; j > 0 && roots[j]->SortingOrder() < roots[j - 1]->SortingOrder(); --j)
            std::swap(roots[j], roots[j - 1]);
    return roots;
}

void UiSystem::UpdateLayout() {
    for (Canvas* canvas : RootCanvases())
        canvas->FitToScreen();
}

Graphic* UiSystem::Raycast(const Vector2& screenPoint) const {
    const std::vector<Canvas*>& roots = RootCanvases();
    std::vector<Graphic*>& graphics = _hits;
    for (auto canvas = roots.rbegin(); canvas != roots.rend(); ++canvas) {
        graphics.clear();
        (*canvas)->CollectGraphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->RaycastTarget() && (*g)->HitTest(screenPoint))
                return *g;
    }
    return nullptr;
}

bool UiSystem::ClaimsPress(const Vector2& screenPoint) const {
    Graphic* hit = Raycast(screenPoint);
    // A switched-off button still owns its presses: a locked button must not fire the weapon.
    for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
        for (const auto& component : t->GetGameObject().Components())
            if (dynamic_cast<const IPointerClickHandler*>(component.get()))
                return true;
    return false;
}

void UiSystem::BuildDrawList(UiDrawList& out) {
    out.Clear();
    // One search for the canvases serves the layout and the gathering.
    const std::vector<Canvas*>& roots = RootCanvases();
    for (Canvas* canvas : roots)
        canvas->FitToScreen();
    for (Canvas* canvas : roots) {
        _graphics.clear();
        canvas->CollectGraphics(_graphics);
        for (Graphic* graphic : _graphics)
            out.Append(graphic->CachedMesh(), graphic->GetTransform().LocalToWorldMatrix(),
                       graphic->TextureSource());
    }
    out.Finish();
}

void UiSystem::BeginFrame() {
    UpdateLayout();
    const auto* input = _engine.FindService<InputSystem>();
    if (!input || input->FrameEvents().empty())
        return;
    // Handlers hear presses only after their Start, as they would in a frame update.
    _engine.FlushStarts();
    // Handlers may add events to the input's next frame; this frame's list stays as it is.
    const std::vector<PointerEvent> events = input->FrameEvents();
    for (const PointerEvent& event : events)
        _pointer.Handle(event, [this](const Vector2& p) { return Raycast(p); });
}

}  // namespace daub

/*
 * Fits canvases to the screen and gathers the graphics below them. The scaling setters and
 * OnEnable lead to UpdateLayout, which sizes a root canvas from the screen and gives a nested one
 * an ordinary layout. Enabled canvases are listed with the UiSystem, which lays them out again on
 * request. The screen size is read afresh at each layout, so nothing here has to be told of a
 * change beforehand.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace daub {

namespace {
// Appends an object's own graphics before those of its children, so children draw over their
// parent and later siblings over earlier ones.
void Collect(const GameObject& object, std::vector<Graphic*>& out) {
    if (!object.ActiveInHierarchy())
        return;
    // Graphics listed before a canvas on the same object are already in `out` when the canvas is
    // met; this size lets a disabled one take back exactly those.
    const std::size_t first = out.size();
    for (const auto& component : object.Components()) {
        // Every widget has its transform and rectangle, and a canvas is no graphic: known by their exact
        // types, they skip the cast (which compares type names all the way up the hierarchy).
        Component* c = component.get();
        if (detail::ComponentAs<Transform>(c) || detail::ComponentAs<RectTransform>(c))
            continue;
        if (auto* canvas = detail::ComponentAs<Canvas>(c)) {
            if (!canvas->Enabled()) {
                out.resize(first);  // a switched-off canvas hides what it holds, its own graphics too
                return;
            }
            continue;
        }
        if (auto* graphic = dynamic_cast<Graphic*>(c); graphic && graphic->Enabled())
            out.push_back(graphic);
    }
    for (Transform* child : object.GetTransform().Children())
        Collect(child->GetGameObject(), out);
}
}  // namespace

void Canvas::SetScaleMode(CanvasScaleMode mode) {
    _scaleMode = mode;
    Refit();
}

void Canvas::SetReferenceResolution(const Vector2& resolution) {
    _referenceResolution = resolution;
    Refit();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    _matchWidthOrHeight = match;
    Refit();
}

void Canvas::SetConstantScaleFactor(float factor) {
    _constantScaleFactor = factor;
    Refit();
}

// An inactive canvas just keeps the new values; OnEnable lays it out when it comes back.
void Canvas::Refit() {
    if (IsActiveAndEnabled())
        UpdateLayout();
}

float Canvas::ScaleFactor() const {
    // A factor of zero or less counts as 1, because FitToScreen divides by the result.
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize)
        return _constantScaleFactor > 0.0f ? _constantScaleFactor : 1.0f;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // Keeps the divisors below at 1 or more, whatever reference was set.
    const Vector2 reference = glm::max(_referenceResolution, Vector2(1.0f));
    const float match = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(width / reference.x);
    const float logHeight = std::log2(height / reference.y);
    // Blending the logarithms treats doubling and halving alike. With a reference of 1080 x 1920
    // and a screen of 2160 x 1920 they are 1 and 0: match 0 gives 2, match 1 gives 1, and match
    // 0.5 gives about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// The search starts at the parent, so the canvas does not find itself. Whether a canvas above is
// enabled is not asked.
bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->GetGameObject().GetComponent<Canvas>())
            return false;
    return true;
}

RectTransform& Canvas::GetRect() const {
    return RectTransform::Of(GetGameObject());
}

void Canvas::UpdateLayout() {
    if (!IsRootCanvas()) {
        GetRect().ApplyLayout();
        return;
    }
    FitToScreen();
}

// The Transform carries the scale and the rectangle the size in canvas units. A 2160 x 3840 screen
// with the default reference has scale 2, centre (1080, 1920) and size 1080 x 1920.
void Canvas::FitToScreen() {
    RectTransform& rect = GetRect();
    const float scale = ScaleFactor();
    const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    Transform& transform = GetTransform();
    // Written only when different, so that a still screen leaves the Transforms' versions alone.
    const Vector3 centre(screen * 0.5f, 0.0f);
    if (transform.Position() != centre)
        transform.SetPosition(centre);
    if (transform.Rotation() != IdentityRotation())
        transform.SetRotation(IdentityRotation());
    if (transform.LocalScale() != Vector3(scale))
        transform.SetLocalScale(Vector3(scale));
    // Without a parent rectangle the placement is the Transform's own.
    rect._anchoredPosition = Vector2(transform.LocalPosition());
    rect._anchorMin = Vector2(0.0f);
    rect._anchorMax = Vector2(0.0f);
    rect._pivot = Vector2(0.5f);
    rect._sizeDelta = screen / scale;
    // Comes last, as the layout works from the values set above.
    rect.ApplyLayout();
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const {
    Collect(GetGameObject(), out);
}

// Only looks the system up, so without one the call does nothing.
void Canvas::ForceUpdateCanvases() {
    if (auto* ui = Engine::Current().FindService<UiSystem>())
        ui->UpdateLayout();
}

void Canvas::Awake() {
    RectTransform::Of(GetGameObject());
}

void Canvas::OnEnable() {
    GetGameObject().GetScene().GetEngine().Service<UiSystem>().Add(*this);
    UpdateLayout();
}

void Canvas::OnDisable() {
    // The system may be gone by now, so it is looked up and may be null.
    if (auto* ui = GetGameObject().GetScene().GetEngine().FindService<UiSystem>())
        ui->Remove(*this);
}

}  // namespace daub

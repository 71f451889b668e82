#pragma once
// The root of an interface drawn over the screen. Its rectangle covers the whole screen in canvas units:
// by default the screen scaled from a reference resolution of 1080 x 1920 (portrait), so widgets keep
// their proportions on every screen. World space under a canvas is screen pixels, origin bottom left.
// Canvases draw in rising sorting order; a canvas below another canvas is part of that one.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace daub {

class ComponentRegistry;

class Graphic;
class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Behaviour {
public:
    static constexpr Vector2 kReferenceResolution{1080.0f, 1920.0f};

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // Changes of the scaling lay the canvas out again at once.
    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode);
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vector2& resolution);
    // 0 scales by the width, 1 by the height, between them a blend (in logarithmic space).
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    // The factor of ConstantPixelSize.
    void SetConstantScaleFactor(float factor);

    // Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    RectTransform& GetRect() const;

    // Fits a root canvas to the screen and lays out every rectangle below it.
    void UpdateLayout();
    // UpdateLayout for a canvas known to be a root (the interface system's list of roots).
    void FitToScreen();
    // The enabled graphics of the active objects below, in draw order.
    void CollectGraphics(std::vector<Graphic*>& out) const;
    // Lays out every enabled canvas now (after a change of the screen size, say).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterUiComponents(ComponentRegistry& registry);
    void Refit();

    int _sortingOrder = 0;
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 _referenceResolution = kReferenceResolution;
    float _matchWidthOrHeight = 0.0f;
    float _constantScaleFactor = 1.0f;
};

}  // namespace daub

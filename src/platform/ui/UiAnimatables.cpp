/*
 * Binds property names to getters and setters of the interface components, so that animation can
 * read and write them by name. RegisterUiAnimatables runs Register once; that passes
 * RectTransform's accessor pairs to AddVector, and Image and Text to AddColor. Writes go through
 * the components' own setters, not their fields.
 */
#include "platform/ui/UiAnimatables.h"

#include "platform/animation/AnimatedProperties.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace daub {

namespace {
using Get = Vector2 (RectTransform::*)() const;
using Set = void (RectTransform::*)(const Vector2&);

// A vector property with its two components; a template so that each gets its own plain functions.
template <Get get, Set set>
void AddVector(AnimatableType<RectTransform>& type, const std::string& name) {
    type.Vector2(
        name, [](const RectTransform& r) { return (r.*get)(); },
        [](RectTransform& r, Vector2 v) { (r.*set)(v); });
    // Writing one component reads the other back at that moment: with (10, 20), setting x to 50
    // passes (50, 20), so separate tracks for x and y do not undo each other.
    type.Float(
        name + ".x", [](const RectTransform& r) { return (r.*get)().x; },
        [](RectTransform& r, float x) {
            (r.*set)({x, (r.*get)().y});
        });
    type.Float(
        name + ".y", [](const RectTransform& r) { return (r.*get)().y; },
        [](RectTransform& r, float y) {
            (r.*set)({(r.*get)().x, y});
        });
}

template <class T>
void AddColor(const char* typeName) {
    AnimatableType<T>(typeName)
        .Color(
            "color", [](const T& g) { return g.GetColor(); }, [](T& g, Color c) { g.SetColor(c); })
        .Float(
            "color.a", [](const T& g) { return g.GetColor().a; },
            [](T& g, float a) {
                // Only alpha is replaced, so a fade keeps whatever tint the colour has by then.
                Color c = g.GetColor();
                c.a = a;
                g.SetColor(c);
            });
}

void Register() {
    AnimatableType<RectTransform> rect("RectTransform");
    AddVector<&RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition>(rect,
                                                                                     "anchoredPosition");
    AddVector<&RectTransform::SizeDelta, &RectTransform::SetSizeDelta>(rect, "sizeDelta");
    AddVector<&RectTransform::AnchorMin, &RectTransform::SetAnchorMin>(rect, "anchorMin");
    AddVector<&RectTransform::AnchorMax, &RectTransform::SetAnchorMax>(rect, "anchorMax");
    AddVector<&RectTransform::Pivot, &RectTransform::SetPivot>(rect, "pivot");
    AddVector<&RectTransform::OffsetMin, &RectTransform::SetOffsetMin>(rect, "offsetMin");
    AddVector<&RectTransform::OffsetMax, &RectTransform::SetOffsetMax>(rect, "offsetMax");
    AddColor<Image>("Image");
    AddColor<Text>("Text");
}
}  // namespace

void RegisterUiAnimatables() {
    // Register returns nothing, so the comma gives the static its value. The language runs a
    // static local's initialiser once, even when threads race here, and later calls do only that
    // check.
    static const bool registered = (Register(), true);
    (void)registered;
}

}  // namespace daub

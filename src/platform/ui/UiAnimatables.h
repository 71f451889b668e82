#pragma once
// Registers the interface properties that animation clips may drive: on "RectTransform" anchoredPosition,
// sizeDelta, anchorMin, anchorMax, pivot, offsetMin, offsetMax (Vector2, and each ".x" / ".y" as a
// float); on "Image" and "Text" color (and "color.a" as a float). Runs once; the interface components
// call it when they are made, apps may call it early.
namespace daub {

void RegisterUiAnimatables();

}  // namespace daub

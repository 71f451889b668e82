#include "ui/CustomButton.h"

#include "platform/core/GameObject.h"

namespace daub {

void CustomButton::Start() {
    GameObject& self = GetGameObject();
    _selfRTransform = &RectTransform::Of(self);
    _buttonImage = self.GetComponent<Image>();
    if (_buttonImage)
        _defaultSprite = _buttonImage->GetSprite();
    _animator = self.GetComponent<Animator>();
}

void CustomButton::OnPointerDown(const PointerEventData&) {
    if (_animator)
        _animator->SetEnabled(false);
    Sink(_pressingDepth);
    if (_clickedSprite && _buttonImage)
        _buttonImage->SetSprite(_clickedSprite);
}

void CustomButton::OnPointerUp(const PointerEventData&) {
    if (_animator)
        _animator->SetEnabled(true);
    Sink(-_pressingDepth);
    if (_clickedSprite && _buttonImage)
        _buttonImage->SetSprite(_defaultSprite);
}

void CustomButton::OnPointerClick(const PointerEventData&) {
    RunCalls(_actions, GetGameObject().Name());
}

void CustomButton::Sink(float depth) {
    // Along the button's own down axis, in the units of its rectangle, so that it sinks alike on every
    // screen size (a depth in screen pixels would swallow a small screen's button whole).
    Transform& transform = _selfRTransform->GetTransform();
    transform.SetLocalPosition(transform.LocalPosition() -
                               transform.LocalRotation() * Vector3(0.0f, depth, 0.0f));
}

}  // namespace daub

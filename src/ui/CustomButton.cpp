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
    // Along the button's own down axis, in world units, as a press would push it.
    Transform& transform = _selfRTransform->GetTransform();
    transform.SetPosition(transform.Position() - _selfRTransform->Up() * depth);
}

}  // namespace daub

#pragma once
// Fits its panel's anchors to the screen's safe area (the part free of notches and cut-outs), once, when
// it is made; a later change of the screen does not move it.
#include "platform/core/Component.h"

namespace daub {

class RectTransform;

class SafeArea : public Behaviour {
public:
    void Awake() override;

private:
    RectTransform* _rectTransform = nullptr;
};

}  // namespace daub

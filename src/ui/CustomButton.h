#pragma once
// The game's pressable button: it sinks by `_pressingDepth` (units of its parent rectangle) while held (its
// animator paused meanwhile), can show a pressed sprite, and runs its call list when a press and its release
// both land on it.
#include <memory>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "ui/UiCall.h"

namespace daub {

class CustomButton : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    void Start() override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    std::shared_ptr<Sprite> _clickedSprite;
    float _pressingDepth = 12.0f;
    std::vector<UiCall> _actions;

private:
    void Sink(float depth);

    Image* _buttonImage = nullptr;
    std::shared_ptr<Sprite> _defaultSprite;
    RectTransform* _selfRTransform = nullptr;
    Animator* _animator = nullptr;
};

}  // namespace daub

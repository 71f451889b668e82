#pragma once
// Dresses a weapon button as locked (the unlock level as "Lv. N", locked colours, presses ignored) or
// unlocked (the colours it was made with). Content wiring calls the operations.
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/CustomButton.h"
#include "ui/UiCall.h"

namespace daub {

class SwapWeaponButton : public Behaviour {
public:
    void Awake() override;

    void AnimatorTrigger(const std::string& animConditionName);
    void SetUnlockedButton(std::shared_ptr<Sprite> weaponIcon);
    void SetLockedButton(std::shared_ptr<Sprite> weaponIcon, int unlockLevel);
    // The call-list forms: the call's sprite is the icon, its number the unlock level, its text the trigger.
    void SetUnlockedFromCall(const UiCall& call) { SetUnlockedButton(call.sprite); }
    void SetLockedFromCall(const UiCall& call) { SetLockedButton(call.sprite, call.number); }
    void AnimatorTriggerFromCall(const UiCall& call) { AnimatorTrigger(call.text); }

    Ref<CustomButton> _button;
    Ref<Animator> _animator;
    Ref<Image> _buttonImage;
    Ref<Image> _weaponIcon;
    Ref<Text> _lockText;
    Color _lockedButtonColor{0.55f, 0.58f, 0.64f, 1.0f};
    Color _lockedIconColor{0.2f, 0.22f, 0.26f, 0.8f};

private:
    Color _defaultButtonColor;
    Color _defaultIconColor;
};

}  // namespace daub

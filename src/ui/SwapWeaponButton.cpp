/*
 * Switches a weapon button between two looks and enables or disables its CustomButton to match.
 * Awake must run before either switch, because it records the original colours that locking
 * overwrites and unlocking restores.
 */
#include "ui/SwapWeaponButton.h"

#include "platform/core/GameObject.h"

namespace daub {

void SwapWeaponButton::Awake() {
    _defaultButtonColor = _buttonImage->GetColor();
    _defaultIconColor = _weaponIcon->GetColor();
}

void SwapWeaponButton::AnimatorTrigger(const std::string& animConditionName) {
    _animator->SetTrigger(animConditionName);
}

void SwapWeaponButton::SetUnlockedButton(std::shared_ptr<Sprite> weaponIcon) {
    _lockText->GetGameObject().SetActive(false);
    _weaponIcon->SetSprite(std::move(weaponIcon));
    _weaponIcon->SetColor(_defaultIconColor);
    _buttonImage->SetColor(_defaultButtonColor);
    _button->SetEnabled(true);
}

void SwapWeaponButton::SetLockedButton(std::shared_ptr<Sprite> weaponIcon, int unlockLevel) {
    _lockText->GetGameObject().SetActive(true);
    _lockText->SetText("Lv. " + std::to_string(unlockLevel));
    _weaponIcon->SetSprite(std::move(weaponIcon));
    _weaponIcon->SetColor(_lockedIconColor);
    _buttonImage->SetColor(_lockedButtonColor);
    // Disables only the CustomButton component, so the button stays visible in its locked colours.
    _button->SetEnabled(false);
}

}  // namespace daub

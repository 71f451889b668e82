/*
 * Activates the panel's object before sliding it in; sliding back leaves that object active.
 */
#include "ui/Menu.h"

#include "platform/core/GameObject.h"

namespace daub {

void Menu::EnableMenu() {
    _button->GetGameObject().SetActive(true);
    _button->SetTrigger("SlideUp");
}

void Menu::DisableMenu() {
    _button->SetTrigger("SlideBack");
}

}  // namespace daub

#pragma once
// An end-of-level menu: its panel slides in and out by animation triggers. The two kinds tell the end
// sequence which state title goes with them.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

class Menu : public Behaviour {
public:
    virtual void EnableMenu();
    virtual void DisableMenu();

    Ref<Animator> _button;  // slides the menu's panel
};

class VictoryMenu final : public Menu {};
class DefeatMenu final : public Menu {};

}  // namespace daub

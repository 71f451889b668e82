#pragma once
// The actions of the end-of-level buttons.
#include "platform/core/Component.h"

namespace daub {

class ButtonsActions : public Behaviour {
public:
    void NextLevel();
    void RestartLevel();
};

}  // namespace daub

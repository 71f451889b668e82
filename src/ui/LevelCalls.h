#pragma once
// Dresses a level when it starts: runs `_belowLevel` while the current level number is below `_level` and
// `_fromLevel` from that level on (e.g. the weapon button locked until the level that unlocks it). The level
// number is the level manager's, or the scene's own index when the level runs without one.
#include <vector>

#include "platform/core/Component.h"
#include "ui/UiCall.h"

namespace daub {

class LevelCalls : public Behaviour {
public:
    void Start() override;

    int _level = 1;
    std::vector<UiCall> _belowLevel;
    std::vector<UiCall> _fromLevel;
};

}  // namespace daub

#pragma once
// The skin part of the humanoid builder, apart from its physics: the render and physics headers each
// define a Bounds of their own, so one file cannot include both.
#include <vector>

#include "content/Humanoid.h"

namespace daub::content {

// "Body" under `root`: the shared body mesh skinned to `bones`, with the body and face materials.
SkinnedMeshRenderer& AddHumanoidSkin(GameObject& root, const std::vector<GameObject*>& bones,
                                     const HumanoidLook& look);

}  // namespace daub::content

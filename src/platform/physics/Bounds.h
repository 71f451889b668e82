#pragma once
// Colliders report their extent in the engine's one box type.
#include "platform/math/Bounds.h"

#pragma once
// The physics world's boxes are the shared axis-aligned box.
#include "platform/math/Bounds.h"

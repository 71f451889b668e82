#pragma once
// The screen's size and safe area live in core, where the graphics device that sets them can reach them
// without input; input's users keep this name.
#include "platform/core/Screen.h"

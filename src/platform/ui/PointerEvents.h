#pragma once
// The pointer notifications belong to input, so that a component hearing taps needs no renderer; the UI
// keeps this name.
#include "platform/input/PointerEvents.h"

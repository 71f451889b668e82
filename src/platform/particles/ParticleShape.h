#pragma once
// Where a new particle starts and which way it goes, in the emitter's frame.
#include "platform/particles/ParticleModules.h"
#include "platform/particles/ParticleRandom.h"

namespace daub {

struct ShapeSample {
    Vector3 position{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// Draws a fixed number of values per shape type, so a seed replays the same particles.
ShapeSample SampleShape(const ShapeModule& shape, ParticleRandom& random);

}  // namespace daub

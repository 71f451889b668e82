#pragma once
// Implemented by a component that draws the particles of the emitter on its object: every frame, before
// rendering (frame::kParticleHandOver), the particle world hands it the live particles. The renderer
// implements it, so that particles need not know how they are drawn.
#include <span>

#include "platform/math/Color.h"
#include "platform/math/Types.h"

namespace daub {

class IParticleReceiver {
public:
    // Positions in world space, or in the object's space when `localSpace`; sizes are full widths. The three
    // spans are equally long and valid only during the call.
    virtual void ReceiveParticles(std::span<const Vector3> positions, std::span<const float> sizes,
                                  std::span<const Color> colors, bool localSpace) = 0;

protected:
    ~IParticleReceiver() = default;
};

}  // namespace daub

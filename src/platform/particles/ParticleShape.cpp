/*
 * Turns a shape's settings and draws from an emitter's generator into one start position and
 * direction. A helper per shape samples in the shape's own frame; SampleShape then mixes in a
 * random direction and applies the shape's rotation and offset. The generator advances with each
 * draw, so reordering the draws changes what a seed produces.
 */
#include "platform/particles/ParticleShape.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Math.h"

namespace daub {

namespace {

// Fraction of the radius for a point spread evenly over a disc (power 2) or ball (power 3) whose
// inner `1 - thickness` share of the radius does not emit.
float RadialFraction(float thickness, float u, float power) {
    const float inner = 1.0f - Mathf::Clamp01(thickness);
    const float lo = std::pow(inner, power);
    // Even spreading needs the power of the radius to be uniform, not the radius. Thickness 0.5 on
    // a disc gives lo = 0.25, and u = 0.5 then gives sqrt(0.625), about 0.79. Thickness 0 makes lo
    // 1, so the result stays on the rim.
    return std::pow(Mathf::LerpUnclamped(lo, 1.0f, u), 1.0f / power);
}

ShapeSample Cone(const ShapeModule& shape, ParticleRandom& random) {
    const float theta = random.Range(0.0f, 2.0f * Mathf::Pi);
    const float f = RadialFraction(shape.radiusThickness, random.Value(), 2.0f);
    const float c = std::cos(theta), s = std::sin(theta);
    // A particle born further out leans further out, so the spray fills the cone evenly.
    const float tilt = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * f;
    return {{shape.radius * f * c, shape.radius * f * s, 0.0f},
            {std::sin(tilt) * c, std::sin(tilt) * s, std::cos(tilt)}};
}

ShapeSample Ball(const ShapeModule& shape, ParticleRandom& random, bool hemisphere) {
    Vector3 dir = random.OnUnitSphere();
    // Mirroring the lower half keeps the spread even without drawing again.
    if (hemisphere)
        dir.z = std::fabs(dir.z);
    const float f = RadialFraction(shape.radiusThickness, random.Value(), 3.0f);
    return {dir * (shape.radius * f), dir};
}

ShapeSample Box(const ShapeModule& shape, ParticleRandom& random) {
    const float x = random.Range(-0.5f, 0.5f);
    const float y = random.Range(-0.5f, 0.5f);
    const float z = random.Range(-0.5f, 0.5f);
    // The unit cube is scaled per axis, so boxSize holds full widths.
    return {Vector3(x, y, z) * shape.boxSize, Vector3Consts::Forward};
}

ShapeSample Edge(const ShapeModule& shape, ParticleRandom& random) {
    return {{random.Range(-shape.radius, shape.radius), 0.0f, 0.0f}, Vector3Consts::Up};
}

}  // namespace

ShapeSample SampleShape(const ShapeModule& shape, ParticleRandom& random) {
    if (!shape.enabled)
        return {};
    ShapeSample sample;
    switch (shape.type) {
        case ParticleShapeType::Cone:
            sample = Cone(shape, random);
            break;
        case ParticleShapeType::Sphere:
            sample = Ball(shape, random, false);
            break;
        case ParticleShapeType::Hemisphere:
            sample = Ball(shape, random, true);
            break;
        case ParticleShapeType::Box:
            sample = Box(shape, random);
            break;
        case ParticleShapeType::Edge:
            sample = Edge(shape, random);
            break;
    }
    // At 0 nothing is drawn here, so turning the setting on shifts the values later draws receive.
    if (shape.randomDirectionAmount > 0.0f) {
        const Vector3 randomDir = random.OnUnitSphere();
        const Vector3 mixed =
            Vec3::LerpUnclamped(sample.direction, randomDir, Mathf::Clamp01(shape.randomDirectionAmount));
        const Vector3 unit = Vec3::Normalized(mixed);
        // Opposite directions mixed half and half cancel out and leave nothing to normalise; the
        // random one then stands in.
        sample.direction = Vec3::SqrMagnitude(unit) > 0.0f ? unit : randomDir;
    }
    if (shape.rotation != Vector3Consts::Zero) {
        const Quaternion q = Quat::Euler(shape.rotation);
        sample.position = q * sample.position;
        sample.direction = q * sample.direction;
    }
    // Added after the rotation, so the offset runs along the emitter's axes and not the turned
    // shape's.
    sample.position += shape.position;
    return sample;
}

}  // namespace daub

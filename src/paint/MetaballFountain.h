#pragma once
// A blob emitter as content: makes the emitter, its renderer with the blob material and the metaball
// hand-over on its object, spraying paint blobs along its forward axis.
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace daub {

class Material;

class MetaballFountain final : public Behaviour {
public:
    std::shared_ptr<Material> _material;
    int _maxParticles = 256;
    float _rate = 60.0f;     // blobs per second
    float _lifetime = 1.6f;  // seconds
    float _speed = 6.0f;     // metres per second, +-20 %
    float _size = 0.7f;      // metres, +-25 %
    float _endSize = 0.4f;   // share of the size left at death
    float _gravity = 1.0f;   // times the world's gravity
    float _spread = 12.0f;   // degrees
    Color _color{0.95f, 0.25f, 0.55f, 1.0f};

    void Awake() override;
};

}  // namespace daub

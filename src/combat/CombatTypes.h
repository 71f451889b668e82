#pragma once
// The vocabulary that combat and ragdoll code share: legs states, body-part types and the rows of a
// character's body-part table.
#include <cstdint>

namespace daub {

// The value is the number of destroyed legs.
enum class LegsState : std::int32_t { TwoLegs = 0, OneLeg = 1, NoLegs = 2 };

// The value is also the index of the part's swelling blend shape on the body mesh.
enum class BodyPartType : std::int32_t {
    HandLeft = 0,
    HandRight = 1,
    LegRight = 2,
    LegLeft = 3,
    Head = 4,
    Torso = 5
};

struct BodyPartInfo {
    BodyPartType Type = BodyPartType::HandLeft;
    std::int32_t Health = 1;  // paint hits from empty to full swelling; at least 1
    float BlowRadius = 0.0f;
    float BlowForce = 0.0f;
    float KnockdownTime = 0.0f;  // seconds, at the centre of the blast
};

}  // namespace daub

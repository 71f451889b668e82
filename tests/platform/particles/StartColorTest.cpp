/*
 * Checks how particles get their start colour: a constant, a random pick from a gradient, or the
 * gradient read over the emitter's duration. The random cases emit many particles by hand and look
 * at the whole set of colours, since a single draw proves nothing. Fixed gradients allow an exact
 * comparison of sets, while blended ones are tested by range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ParticleTestSupport.h"

namespace daub::testing {
namespace {

using StartColorTest = ParticleTest;

Gradient FixedGradient(std::vector<GradientColorKey> keys) {
    Gradient g;
    // The single alpha key keeps the gradient opaque, so colours differ only in their RGB part.
    g.SetKeys(keys, {{1.0f, 0.0f}});
    g.SetMode(GradientMode::Fixed);
    return g;
}

std::uint32_t Packed(const Color& color) {
    const ColorRGBA8 c = color.ToRGBA8();
    // Packs to an integer because a std::set needs an ordering; opaque red becomes 0xFF0000FF.
    // Each channel is widened before its shift, since a plain byte would be promoted to int and
    // 255 << 24 does not fit there.
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | c.a;
}

std::set<std::uint32_t> ColorsOf(const ParticleSystem& emitter) {
    std::set<std::uint32_t> found;
    for (const Particle& p : emitter.Particles()) {
        found.insert(Packed(p.startColor));
        EXPECT_EQ(p.color, p.startColor) << "no colour-over-lifetime module";
    }
    return found;
}

TEST_F(StartColorTest, RandomFromAFixedGradientGivesOnlyAndAllOfItsColours) {
    const Gradient gradient =
        FixedGradient({{Color::Red(), 0.3f}, {Color::Green(), 0.6f}, {Color::Blue(), 1.0f}});
    ParticleSystem& emitter = MakeEmitter("Random", [&](ParticleSystem& ps) {
        ps.Main().startColor = ParticleColor(gradient, ParticleColorMode::RandomColor);
    });
    // The narrowest colour band covers 0.3 of the gradient, so the chance that 300 even draws miss
    // it is 0.7^300, practically none.
    emitter.Emit(300);
    EXPECT_EQ(ColorsOf(emitter),
              (std::set<std::uint32_t>{Packed(Color::Red()), Packed(Color::Green()), Packed(Color::Blue())}));
}

TEST_F(StartColorTest, RandomFromABlendedGradientStaysOnItAndSpreadsOverIt) {
    Gradient gradient;
    gradient.SetKeys({{Color::Red(), 0.0f}, {Color::Blue(), 1.0f}}, {{1.0f, 0.0f}});
    ParticleSystem& emitter = MakeEmitter("Blend", [&](ParticleSystem& ps) {
        ps.Main().startColor = ParticleColor(gradient, ParticleColorMode::RandomColor);
    });
    emitter.Emit(200);
    float lowest = 1.0f, highest = 0.0f;
    for (const Particle& p : emitter.Particles()) {
        EXPECT_FLOAT_EQ(p.startColor.g, 0.0f);
        // On a red to blue blend the two channels add up to 1: a quarter of the way along they are
        // 0.75 and 0.25.
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-5f);
        lowest = std::min(lowest, p.startColor.r);
        highest = std::max(highest, p.startColor.r);
    }
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);
}

TEST_F(StartColorTest, ReplacingTheGradientKeepsTheMode) {
    ParticleSystem& emitter = MakeEmitter("Swap", [](ParticleSystem& ps) {
        ps.Main().startColor = ParticleColor(FixedGradient({{Color::Red(), 0.5f}, {Color::Green(), 1.0f}}),
                                             ParticleColorMode::RandomColor);
    });
    // As the paint effects hand on their gradient: read the setting, replace the gradient, write it back.
    ParticleColor setting = emitter.StartColor();
    // The setting is a local copy, so the emitter sees the new gradient only through
    // SetStartColor.
    setting.gradient = FixedGradient({{Color::Yellow(), 0.5f}, {Color::Cyan(), 1.0f}});
    emitter.SetStartColor(setting);
    EXPECT_EQ(emitter.StartColor().mode, ParticleColorMode::RandomColor);
    emitter.Emit(100);
    EXPECT_EQ(ColorsOf(emitter), (std::set<std::uint32_t>{Packed(Color::Yellow()), Packed(Color::Cyan())}));
}

TEST_F(StartColorTest, ConstantColourAndGradientOverTheDuration) {
    ParticleSystem& constant =
        MakeEmitter("Constant", [](ParticleSystem& ps) { ps.Main().startColor = Color::Magenta(); });
    constant.Emit(20);
    EXPECT_EQ(ColorsOf(constant), std::set<std::uint32_t>{Packed(Color::Magenta())});

    Gradient dark;
    dark.SetKeys({{Color::Black(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}});
    ParticleSystem& timed = MakeEmitter("Timed", [&](ParticleSystem& ps) {
        ps.Main().duration = 1.0f;
        ps.Main().startLifetime = 5.0f;
        ps.Main().startColor = ParticleColor(dark, ParticleColorMode::Gradient);
        // With a duration of 1 s the bursts fall at 0 and 0.5 of the gradient, hence the greys 0
        // and 0.5.
        ps.Emission().bursts = {Burst(1, 0.0f), Burst(1, 0.5f)};
    });
    timed.Play();
    // 0.6 s: past the second burst, but short of the end of the duration.
    Step(30);
    ASSERT_EQ(timed.ParticleCount(), 2);
    std::vector<float> greys;
    for (const Particle& p : timed.Particles())
        greys.push_back(p.startColor.r);
    // Sorted so that the checks do not depend on the order in which the emitter stores its
    // particles.
    std::sort(greys.begin(), greys.end());
    EXPECT_NEAR(greys[0], 0.0f, 1e-4f);
    EXPECT_NEAR(greys[1], 0.5f, 1e-4f);
}

}  // namespace
}  // namespace daub::testing

#pragma once
// Where each service and game system runs in a frame: one table, so the order can be read in one place.
// Within a phase, lower orders run first; hooks of equal order run in the order they were added.
// A new slot goes into its phase here and into kFrameTable, at its place in the run.
#include <array>
#include <string_view>

#include "platform/core/Engine.h"

namespace daub {

namespace frame {
// BeginFrame: the outcome of the last frame is read before input replaces the pointer state.
inline constexpr FrameSlot kOutcomeWatch{EnginePhase::BeginFrame, -100};
inline constexpr FrameSlot kInput{EnginePhase::BeginFrame, 0};
inline constexpr FrameSlot kScriptedInput{EnginePhase::BeginFrame, 1};
inline constexpr FrameSlot kUiDispatch{EnginePhase::BeginFrame, 100};

// FixedStep, after every FixedUpdate: the physics step and its contacts, then particles that collide
// with the stepped world.
inline constexpr FrameSlot kPhysicsStep{EnginePhase::FixedStep, 0};
inline constexpr FrameSlot kParticleStep{EnginePhase::FixedStep, 100};

// AfterUpdate, after every Update and before LateUpdate.
inline constexpr FrameSlot kPhysicsInterpolation{EnginePhase::AfterUpdate, -100};
inline constexpr FrameSlot kAnimation{EnginePhase::AfterUpdate, 0};
// After animation has posed the skeletons: ragdoll blending overrides the animated pose.
inline constexpr FrameSlot kAfterAnimation{EnginePhase::AfterUpdate, 100};

// LateFrame, after LateUpdate: everything that feeds the renderer, then the render itself.
// Signs turn to the camera once every camera rig has followed for the frame.
inline constexpr FrameSlot kFaceCamera{EnginePhase::LateFrame, 700};
inline constexpr FrameSlot kPaintFlush{EnginePhase::LateFrame, 800};
inline constexpr FrameSlot kMetaballHandOver{EnginePhase::LateFrame, 850};
inline constexpr FrameSlot kParticleHandOver{EnginePhase::LateFrame, 900};
inline constexpr FrameSlot kRender{EnginePhase::LateFrame, 1000};

struct NamedSlot {
    std::string_view name;
    FrameSlot slot;
};

// Every slot above in the order a frame runs them.
inline constexpr std::array kFrameTable{
    NamedSlot{"OutcomeWatch", kOutcomeWatch},
    NamedSlot{"Input", kInput},
    NamedSlot{"ScriptedInput", kScriptedInput},
    NamedSlot{"UiDispatch", kUiDispatch},
    NamedSlot{"PhysicsStep", kPhysicsStep},
    NamedSlot{"ParticleStep", kParticleStep},
    NamedSlot{"PhysicsInterpolation", kPhysicsInterpolation},
    NamedSlot{"Animation", kAnimation},
    NamedSlot{"AfterAnimation", kAfterAnimation},
    NamedSlot{"FaceCamera", kFaceCamera},
    NamedSlot{"PaintFlush", kPaintFlush},
    NamedSlot{"MetaballHandOver", kMetaballHandOver},
    NamedSlot{"ParticleHandOver", kParticleHandOver},
    NamedSlot{"Render", kRender},
};
}  // namespace frame

inline Engine::HookId AddHook(Engine& engine, FrameSlot slot, std::function<void()> hook) {
    return engine.AddHook(slot, std::move(hook));
}

}  // namespace daub

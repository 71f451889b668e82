#include "platform/animation/Registration.h"

#include "platform/animation/AnimationAssets.h"
#include "platform/animation/AnimationEvents.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"

namespace daub {

// Kept apart from the classes' own files so that code which never loads content links without the registry.
// The animator's values go through its setters, which also reset what depends on them.
void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.AddEnum<AnimatorUpdateMode>(
        "AnimatorUpdateMode",
        {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    registry.AddAsset<AnimatorController>("animator controller", AssetNaming::Path,
                                          [](const AssetRequest& request, std::string& error) {
                                              return AnimationAssets::LoadController(request.key, error);
                                          });
    registry.Add<Animator>("Animator")
        .Property("_controller", &Animator::Controller, &Animator::SetController)
        .Property("_applyRootMotion", &Animator::ApplyRootMotion, &Animator::SetApplyRootMotion)
        .Property("_speed", &Animator::Speed, &Animator::SetSpeed)
        .Property("_updateMode", &Animator::UpdateMode, &Animator::SetUpdateMode);
    // Operations content may call by name are animation events too, resolved through the registry of the
    // engine the component lives in: the one the run filled.
    AnimationEvents::AddSource(
        "content registry",
        {[](const Component& c, std::string_view name) {
             return ComponentRegistry::Of(c.GetGameObject().GetScene().GetEngine()).HasMethod(c, name);
         },
         [](Component& c, std::string_view name) {
             ComponentRegistry::Of(c.GetGameObject().GetScene().GetEngine()).Invoke(c, name);
         }});
    auto check = [](std::string_view path, std::string& error) {
        return AnimationAssets::ValidateFile(path, error);
    };
    registry.AddFileCheck(".clip.json", check);
    registry.AddFileCheck(".controller.json", check);
}

}  // namespace daub

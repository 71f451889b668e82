#pragma once
// Clip and controller files (JSON, under the content root, by convention in animation/ with the
// suffixes .clip.json and .controller.json). Loaded files are kept and shared by path. Errors name
// the file, the place in it and what was expected; nothing is half-loaded.
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"

namespace daub {

class AnimationAssets {
public:
    // `source` names the text in errors. A controller's clips are content paths or inline objects.
    static std::shared_ptr<const AnimationClip> ParseClip(std::string_view text, std::string_view source,
                                                          std::string& error);
    static std::shared_ptr<const AnimatorController> ParseController(std::string_view text,
                                                                     std::string_view source,
                                                                     std::string& error);

    static std::shared_ptr<const AnimationClip> LoadClip(std::string_view path, std::string& error);
    static std::shared_ptr<const AnimatorController> LoadController(std::string_view path,
                                                                    std::string& error);

    // Checks a clip or controller file, told apart by its suffix; false for other files.
    static bool IsAnimationFile(std::string_view path);
    static bool ValidateFile(std::string_view path, std::string& error);

    // Forgets the loaded files (tests, tools); animators keep what they hold.
    static void ClearCache();
};

}  // namespace daub

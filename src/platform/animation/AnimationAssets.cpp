/*
 * Turns JSON text into immutable, shared clips and controllers, and keeps the ones loaded by path
 * in one process-wide cache. A load resolves the content path to a normalised file name, looks
 * that up, and reads and parses the file only on a miss. The parse functions can also be called
 * directly with text from elsewhere; they do not store their own result. Failures come back as
 * null or false, with the reason passed out through the error string.
 */
#include "platform/animation/AnimationAssets.h"

#include <unordered_map>

#include "platform/animation/AnimationJson.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace daub {

namespace {

constexpr std::string_view kClipSuffix = ".clip.json";
constexpr std::string_view kControllerSuffix = ".controller.json";

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first: for a shorter text the unsigned subtraction would wrap round
    // and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "animation/hero/run.clip.json" -> "run".
std::string StemOf(std::string_view source) {
    const auto slash = source.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? source : source.substr(slash + 1);
    // The plain ".json" is tried last because the two longer suffixes also end in it: tried first,
    // it would turn "run.clip.json" into "run.clip". A name with none of the three is kept whole.
    for (std::string_view suffix : {kClipSuffix, kControllerSuffix, std::string_view(".json")})
        if (EndsWith(name, suffix)) {
            name.remove_suffix(suffix.size());
            break;
        }
    return std::string(name);
}

struct Cache {
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers;
};

Cache& TheCache() {
    // Built on first use, so a load made while other static objects are being constructed still
    // finds a working cache.
    static Cache cache;
    return cache;
}

bool Resolve(std::string_view path, std::filesystem::path& file, std::string& key, std::string& error) {
    if (!Paths::ResolveContent(path, file, error))
        return false;
    // Different spellings of one file must share an entry: "hero/../hero/run.clip.json" and
    // "hero/run.clip.json" give the same key. The normalisation works on the text of the path
    // alone and follows no links.
    key = file.lexically_normal().string();
    return true;
}

bool Read(const std::filesystem::path& file, std::string& text, std::string& error) {
    // The file's error text names the file already.
    return Files::ReadAll(file, text, error) == Files::ReadResult::Ok;
}

// T is deduced from the map passed in, so the same steps serve clips and controllers; `parse` must
// return null when it fails.
template <class T, class Parse>
std::shared_ptr<const T> Load(std::unordered_map<std::string, std::shared_ptr<const T>>& cache,
                              std::string_view path, std::string& error, Parse parse) {
    std::filesystem::path file;
    std::string key;
    std::string text;
    if (!Resolve(path, file, key, error))
        return nullptr;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (!Read(file, text, error))
        return nullptr;
    auto loaded = parse(text, path, error);
    // Only successes are stored, so a file that failed is read again on the next call and can load
    // once its content is corrected.
    if (loaded)
        cache.emplace(std::move(key), loaded);
    return loaded;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationAssets::ParseClip(std::string_view text,
                                                                std::string_view source, std::string& error) {
    animation_json::Reader reader{std::string(source)};
    animation_json::Json doc;
    AnimationClip clip;
    // The order matters: `doc` is read only after it has parsed. If either step fails, the partly
    // filled clip is dropped with this scope.
    if (!animation_json::ParseDocument(text, reader, doc) ||
        !animation_json::ReadClip(doc, "", reader, StemOf(source), clip)) {
        error = reader.Error();
        return nullptr;
    }
    return std::make_shared<const AnimationClip>(std::move(clip));
}

std::shared_ptr<const AnimatorController> AnimationAssets::ParseController(std::string_view text,
                                                                           std::string_view source,
                                                                           std::string& error) {
    animation_json::Reader reader{std::string(source)};
    animation_json::Json doc;
    if (!animation_json::ParseDocument(text, reader, doc)) {
        error = reader.Error();
        return nullptr;
    }
    auto controller = animation_json::ReadController(doc, reader, StemOf(source));
    if (!controller)
        error = reader.Error();
    return controller;
}

std::shared_ptr<const AnimationClip> AnimationAssets::LoadClip(std::string_view path, std::string& error) {
    return Load(TheCache().clips, path, error, &AnimationAssets::ParseClip);
}

std::shared_ptr<const AnimatorController> AnimationAssets::LoadController(std::string_view path,
                                                                          std::string& error) {
    return Load(TheCache().controllers, path, error, &AnimationAssets::ParseController);
}

bool AnimationAssets::IsAnimationFile(std::string_view path) {
    return EndsWith(path, kClipSuffix) || EndsWith(path, kControllerSuffix);
}

bool AnimationAssets::ValidateFile(std::string_view path, std::string& error) {
    // Checking is a real load: a valid file stays cached afterwards, and one already cached passes
    // without being read again until ClearCache.
    if (EndsWith(path, kClipSuffix))
        return LoadClip(path, error) != nullptr;
    if (EndsWith(path, kControllerSuffix))
        return LoadController(path, error) != nullptr;
    error = std::string(path) + ": not an animation file (expected " + std::string(kClipSuffix) + " or " +
            std::string(kControllerSuffix) + ")";
    return false;
}

void AnimationAssets::ClearCache() {
    TheCache().clips.clear();
    TheCache().controllers.clear();
}

}  // namespace daub

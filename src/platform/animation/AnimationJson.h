#pragma once
// Reading the animation files: every error names the file, the place in it and what was expected.
// Internal to this folder; game code reaches the files through AnimationAssets.h.
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"

namespace daub::animation_json {

using Json = nlohmann::json;

class Reader {
public:
    explicit Reader(std::string source) : _source(std::move(source)) {}

    const std::string& Source() const { return _source; }
    const std::string& Error() const { return _error; }
    // Records the first error; always false, so that readers can `return r.Fail(...)`.
    bool Fail(const std::string& path, std::string_view expected);
    bool FailText(std::string text);

    bool IsObject(const Json& j, const std::string& path);
    // Refuses keys other than `allowed`, which catches misspelt fields.
    bool OnlyKeys(const Json& object, const std::string& path,
                  std::initializer_list<std::string_view> allowed);
    // The optional readers leave `out` unchanged when the key is absent.
    bool String(const Json& object, const std::string& path, const char* key, std::string& out,
                bool required);
    bool Number(const Json& object, const std::string& path, const char* key, float& out, bool required);
    bool Integer(const Json& object, const std::string& path, const char* key, int& out);
    bool Bool(const Json& object, const std::string& path, const char* key, bool& out);

    static std::string Child(const std::string& path, std::string_view key);
    static std::string Item(const std::string& path, std::size_t index);

private:
    std::string _source;
    std::string _error;
};

// Parses text into a document; false with the parser's message otherwise.
bool ParseDocument(std::string_view text, Reader& reader, Json& out);

// `name` defaults to `fallbackName` when the file gives none.
bool ReadClip(const Json& j, const std::string& path, Reader& reader, const std::string& fallbackName,
              AnimationClip& out);
std::shared_ptr<const AnimatorController> ReadController(const Json& j, Reader& reader,
                                                         const std::string& fallbackName);

}  // namespace daub::animation_json

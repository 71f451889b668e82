#pragma once
// Internal to platform_scene: the JSON side of content files (parsing, JSON paths, the error list).
// Game code never includes this header.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace daub::content {

// Keys keep the order of the file, so messages and written files follow it.
using Json = nlohmann::ordered_json;

// JSON paths in messages: $.objects[0].components[1].fields._lifetime
inline constexpr std::string_view kRoot = "$";
std::string Key(std::string_view path, std::string_view key);
std::string Index(std::string_view path, std::size_t index);

// "a string", "an integer", "an array of 2 values", ...
std::string Describe(const Json& value);

// The errors of one load, each "file: path: what was expected". Repeats of one error are kept once, so a
// prefab with an error that is placed ten times reports it once.
class Issues {
public:
    static constexpr std::size_t kMaxErrors = 500;

    void Add(std::string_view file, std::string_view path, std::string_view message);
    // An error already written as "file: path: message", such as one of a nested load.
    void AddLine(std::string text);
    const std::vector<std::string>& List() const { return _list; }
    std::size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    std::string Joined() const;

    // Appended to the messages about nested files: where the file was used.
    std::string context;

private:
    std::vector<std::string> _list;
    std::unordered_set<std::string> _seen;
    std::size_t _count = 0;
};

std::optional<Json> ParseJson(std::string_view text, std::string_view file, Issues& issues);

// Reads a content file named in another file (`fromFile` at `fromPath`; both empty for a file loaded at
// the top). `what` names the file's role in messages: "prefab", "data asset", "scene".
std::optional<Json> ReadContentJson(std::string_view path, std::string_view what, std::string_view fromFile,
                                    std::string_view fromPath, Issues& issues);

// True when `node` is an object whose keys are all in `allowed`; each other key is reported.
bool CheckObject(const Json& node, std::string_view file, std::string_view path, std::string_view expected,
                 std::initializer_list<std::string_view> allowed, Issues& issues);

// A content path as a key: "prefabs/./a.json" and "prefabs/a.json" are one file.
std::string NormalPath(std::string_view path);

// Shortest decimal text that reads back as the same float.
Json FloatJson(float value);

}  // namespace daub::content

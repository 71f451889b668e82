/*
 * Reads typed fields out of parsed JSON and turns the first problem into one message.
 * ParseDocument fills the document and requires an object at its top; the field readers then look
 * keys up in an object, return false on failure and write `out` only when the value fits. The
 * error stays in the Reader, since no method clears it.
 */
#include "platform/animation/AnimationJson.h"

#include <cmath>
#include "platform/io/JsonText.h"

namespace daub::animation_json {

namespace {
std::string Where(const std::string& path) {
    return path.empty() ? "the top level" : path;
}
}  // namespace

bool Reader::Fail(const std::string& path, std::string_view expected) {
    return FailText(Where(path) + ": expected " + std::string(expected));
}

bool Reader::FailText(std::string text) {
    // A later failure leaves the first message in place. A finished message reads like "a.json:
    // states[2].speed: expected a finite number".
    if (_error.empty())
        _error = _source + ": " + std::move(text);
    return false;
}

// An empty path adds no leading dot: "" and "name" give "name", while "states[2]" and "speed" give
// "states[2].speed".
std::string Reader::Child(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Reader::Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

bool Reader::IsObject(const Json& j, const std::string& path) {
    return j.is_object() || Fail(path, "an object");
}

bool Reader::OnlyKeys(const Json& object, const std::string& path,
                      std::initializer_list<std::string_view> allowed) {
    // Stops at the first unknown key; the message names its full path and lists every allowed key.
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view a : allowed)
            known = known || key == a;
        if (!known) {
            std::string list;
            for (std::string_view a : allowed)
                list += (list.empty() ? "" : ", ") + std::string(a);
            return FailText(Where(Child(path, key)) + ": unknown field; expected one of " + list);
        }
    }
    return true;
}

bool Reader::String(const Json& object, const std::string& path, const char* key, std::string& out,
                    bool required) {
    auto it = object.find(key);
    // Absence is a failure only for a required key. A key that is present with another type, JSON
    // null included, fails even when the field is optional.
    if (it == object.end())
        return !required || Fail(Child(path, key), "a text");
    if (!it->is_string())
        return Fail(Child(path, key), "a text");
    out = it->get<std::string>();
    return true;
}

bool Reader::Number(const Json& object, const std::string& path, const char* key, float& out, bool required) {
    auto it = object.find(key);
    if (it == object.end())
        return !required || Fail(Child(path, key), "a number");
    // The type test has to come first, because get<double>() throws on a value such as a text.
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        return Fail(Child(path, key), "a finite number");
    out = it->get<float>();
    return true;
}

bool Reader::Integer(const Json& object, const std::string& path, const char* key, int& out) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    // A value held as floating point is refused even when it is whole, such as 2.0.
    if (!it->is_number_integer())
        return Fail(Child(path, key), "a whole number");
    out = it->get<int>();
    return true;
}

bool Reader::Bool(const Json& object, const std::string& path, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!it->is_boolean())
        return Fail(Child(path, key), "true or false");
    out = it->get<bool>();
    return true;
}

bool ParseDocument(std::string_view text, Reader& reader, Json& out) {
    json_text::ParseError error;
    // Refuses a key written twice, which would lose one of its values without a word.
    if (!json_text::Parse(text, out, error))
        return reader.FailText("not valid JSON: " + error.message +
                               (error.path.empty() ? std::string() : " at " + error.path));
    return reader.IsObject(out, "");
}

}  // namespace daub::animation_json

/*
 * Reads JSON content files and words the errors found in them. ReadContentJson resolves a path,
 * loads the bytes and hands them to ParseJson; CheckObject then tests a node's shape and keys.
 * Failures go into the caller's Issues object as text lines, with the place in the document
 * spelled by Key and Index and the offending value by Describe. A nullopt result therefore comes
 * with an issue already added, or already seen, so callers need not report it again.
 */
#include "platform/scene/ContentJson.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/io/Files.h"
#include "platform/io/JsonText.h"
#include "platform/io/Paths.h"

namespace daub::content {

namespace {

// An empty key is not plain, so it shows as [""] in a path instead of a dangling dot.
bool IsPlainKey(std::string_view key) {
    if (key.empty())
        return false;
    // The cast matters: isalnum is undefined for negative values, which bytes of non-ASCII text
    // can be where char is signed.
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        // Control characters become '?', so a line break inside a key or value cannot split a
        // message over two lines.
        if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

// With path "$.fields", the key "_lifetime" gives $.fields._lifetime and the key "a b" gives
// $.fields["a b"].
std::string Key(std::string_view path, std::string_view key) {
    std::string out(path);
    if (IsPlainKey(key))
        return out.append(".").append(key);
    return out.append("[").append(Quote(key)).append("]");
}

std::string Index(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "the integer " + value.dump();
        case Json::value_t::number_float:
            return "the number " + value.dump();
        case Json::value_t::string: {
            std::string text = value.get<std::string>();
            if (text.size() > 40)
                text = text.substr(0, 40) + "...";
            return "the string " + Quote(text);
        }
        case Json::value_t::array:
            return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " value" : " values");
        case Json::value_t::object:
            return "an object";
        default:
            return "binary data";
    }
}

void Issues::Add(std::string_view file, std::string_view path, std::string_view message) {
    std::string text(file);
    if (!path.empty())
        text.append(": ").append(path);
    text.append(": ").append(message);
    AddLine(std::move(text));
}

void Issues::AddLine(std::string text) {
    // Repeats are judged before the context is added, so an error met again from another place is
    // dropped and the first place's context stays.
    if (!_seen.insert(text).second)
        return;
    // Counts distinct errors beyond the limit too, while the list stops at 501 lines: 500 errors
    // and one closing note.
    ++_count;
    if (_list.size() < kMaxErrors)
        _list.push_back(text + context);
    else if (_list.size() == kMaxErrors)
        _list.push_back("... further errors are left out");
}

std::string Issues::Joined() const {
    std::string all;
    for (const auto& line : _list)
        all.append(all.empty() ? "" : "\n").append(line);
    return all;
}

std::optional<Json> ParseJson(std::string_view text, std::string_view file, Issues& issues) {
    Json doc;
    json_text::ParseError error;
    // A key written twice would silently lose one of its values.
    if (!json_text::Parse(text, doc, error)) {
        issues.Add(file, error.path, error.message + " (expected valid JSON)");
        return std::nullopt;
    }
    return doc;
}

std::optional<Json> ReadContentJson(std::string_view path, std::string_view what, std::string_view fromFile,
                                    std::string_view fromPath, Issues& issues) {
    // A file that cannot be found or read is blamed on the place that named it; at the top level
    // there is none, so the message carries the file's own path.
    const bool nested = !fromFile.empty();
    auto report = [&](const std::string& message) {
        if (nested)
            issues.Add(fromFile, fromPath, message);
        else
            issues.Add(path, "", message);
    };
    std::filesystem::path file;
    std::string error;
    if (!Paths::ResolveContent(path, file, error)) {
        report(error + " (expected a " + std::string(what) + " path inside the content root)");
        return std::nullopt;
    }
    std::string bytes;
    switch (Files::ReadAll(file, bytes, error)) {
        case Files::ReadResult::Ok:
            break;
        case Files::ReadResult::Missing:
            report("missing " + std::string(what) + " '" + std::string(path) +
                   "' (expected an existing file below the content root)");
            return std::nullopt;
        case Files::ReadResult::Failed:
        case Files::ReadResult::Refused:
            report("cannot read " + std::string(what) + " '" + std::string(path) + "': " + error);
            return std::nullopt;
    }
    // Syntax errors lie in the file itself, so they are reported under its path even when it is
    // nested.
    return ParseJson(bytes, path, issues);
}

bool CheckObject(const Json& node, std::string_view file, std::string_view path, std::string_view expected,
                 std::initializer_list<std::string_view> allowed, Issues& issues) {
    if (!node.is_object()) {
        issues.Add(file, path, "expected " + std::string(expected) + ", got " + Describe(node));
        return false;
    }
    for (const auto& [key, value] : node.items()) {
        bool known = false;
        for (std::string_view a : allowed)
            known = known || a == key;
        if (known)
            continue;
        std::string names;
        for (std::string_view a : allowed)
            names.append(names.empty() ? "" : ", ").append(a);
        issues.Add(file, Key(path, key), "unknown key '" + key + "' (expected one of: " + names + ")");
    }
    // Unknown keys do not make the result false: the node is still an object, and the caller can
    // go on to find further errors.
    return true;
}

// Works on the text alone, without touching the disk: "prefabs/x/../a.json" becomes
// "prefabs/a.json" whether or not x exists.
std::string NormalPath(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

Json FloatJson(float value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
#else
    // Libraries without float to_chars (the browser's): the fewest digits that read back the same float,
    // which is what to_chars gives.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits are enough to restore any finite float, so the loop needs no
        // further fallback.
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
#endif
    // Going through text keeps the written number short: 0.1f converted directly to double would
    // print as 0.10000000149011612, while the text "0.1" yields the double that prints as 0.1.
    return Json(std::strtod(buffer, nullptr));
}

}  // namespace daub::content

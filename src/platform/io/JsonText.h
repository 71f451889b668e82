#pragma once
// Platform-internal: JSON text to a document, stricter than the library's own parse. A key written twice in
// one object is refused (or only listed, where a file must stay readable), and every error names the line,
// the column (for a duplicate: the JSON path) where it stopped; numbers too large for a double ("1e999"),
// which the library reports without a place, get both. Game code never includes this header.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace daub::json_text {

// Objects and arrays inside each other at most this deep.
inline constexpr std::size_t kMaxDepth = 256;

// Where a parse stopped and why; `path` is "$" for the document, else like $.objects[0].fields["a b"].
struct ParseError {
    std::string message;  // "parse error at line 3, column 14: ..."
    std::string path;
};

namespace detail {

inline bool IsPlainKey(std::string_view key) {
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

inline std::string KeyStep(std::string_view key) {
    if (IsPlainKey(key))
        return "." + std::string(key);
    std::string out = "[\"";
    for (char c : key) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    return out + "\"]";
}

// Line and column (both from 1) of the character at a byte offset.
inline std::string Place(std::string_view text, std::size_t offset) {
    offset = offset > text.size() ? text.size() : offset;
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

template <class BasicJson>
class StrictSax {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<BasicJson>;
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    StrictSax(std::string_view text, BasicJson& out, std::vector<std::string>* duplicates)
        : _text(text), _dom(out, false), _duplicates(duplicates) {}

    bool null() { return _dom.null() && Done(); }
    bool boolean(bool v) { return _dom.boolean(v) && Done(); }
    bool number_integer(number_integer_t v) { return _dom.number_integer(v) && Done(); }
    bool number_unsigned(number_unsigned_t v) { return _dom.number_unsigned(v) && Done(); }
    bool number_float(number_float_t v, const string_t& s) { return _dom.number_float(v, s) && Done(); }
    bool string(string_t& v) { return _dom.string(v) && Done(); }
    bool binary(binary_t& v) { return _dom.binary(v) && Done(); }

    bool start_object(std::size_t n) {
        if (TooDeep())
            return false;
        _frames.push_back({false, 0, {}, {}, PathHere()});
        return _dom.start_object(n);
    }
    bool key(string_t& k) {
        Frame& frame = _frames.back();
        frame.key = k;
        frame.hasKey = true;
        if (!frame.keys.insert(k).second) {
            const std::string where = frame.path + KeyStep(k);
            if (!_duplicates) {
                _error = {
                    "the key \"" + std::string(k) + "\" appears twice in one object (expected each key once)",
                    where};
                return false;
            }
            _duplicates->push_back(where);
        }
        return _dom.key(k);
    }
    bool end_object() {
        _frames.pop_back();
        return _dom.end_object() && Done();
    }
    bool start_array(std::size_t n) {
        if (TooDeep())
            return false;
        _frames.push_back({true, 0, {}, {}, PathHere()});
        return _dom.start_array(n);
    }
    bool end_array() {
        _frames.pop_back();
        return _dom.end_array() && Done();
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        std::string message = ex.what();
        const bool syntax = message.rfind("[json.exception.parse_error.", 0) == 0;
        if (auto close = message.find("] ");
            message.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        if (syntax) {
            _error = {message, {}};  // the library's text already has the line and column
        } else {
            // The place where the offending token starts.
            const std::size_t start = position >= token.size() ? position - token.size() : 0;
            _error = {"parse error at " + Place(_text, start) + ": " + message, PathHere()};
        }
        return _dom.parse_error(position, token, ex);
    }

    bool is_errored() const { return _dom.is_errored(); }
    const ParseError& Error() const { return _error; }

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
        std::unordered_set<std::string> keys;
        std::string path;
        bool hasKey = false;
    };

    // Each level keeps its path; a file of nothing but brackets would otherwise take memory by the square
    // of its size. No content nests anywhere near this deep.
    bool TooDeep() {
        if (_frames.size() < kMaxDepth)
            return false;
        _error = {"the document nests deeper than " + std::to_string(kMaxDepth) +
                      " levels (expected at most " + std::to_string(kMaxDepth) + ")",
                  PathHere()};
        return true;
    }

    std::string PathHere() const {
        if (_frames.empty())
            return "$";
        const Frame& f = _frames.back();
        if (f.array)
            return f.path + "[" + std::to_string(f.index) + "]";
        return f.hasKey ? f.path + KeyStep(f.key) : f.path;
    }
    // A value in an array moves the array on to its next index.
    bool Done() {
        if (!_frames.empty() && _frames.back().array)
            ++_frames.back().index;
        return true;
    }
    std::string_view _text;
    Dom _dom;
    std::vector<std::string>* _duplicates;
    std::vector<Frame> _frames;
    ParseError _error;
};

}  // namespace detail

// Parses `text` into `out`. With `duplicates` null a key written twice in one object is an error; otherwise
// its JSON path is appended there and the last value is kept. False with `error` on any fault.
template <class BasicJson>
bool Parse(std::string_view text, BasicJson& out, ParseError& error,
           std::vector<std::string>* duplicates = nullptr) {
    out = BasicJson();
    detail::StrictSax<BasicJson> sax(text, out, duplicates);
    const bool ok = BasicJson::sax_parse(text.begin(), text.end(), &sax);
    if (!ok || sax.is_errored()) {
        error = sax.Error();
        if (error.message.empty())
            error.message = "parse error: not valid JSON";
        out = BasicJson();
        return false;
    }
    return true;
}

// The text of a content file of one kind ("material", "sprite") as a JSON object whose "kind" is `kind`.
// False with `error` naming the place: "$: ..." for text that is no JSON object, `$.kind: expected "<kind>"`
// for another kind or none. The kind is compared as JSON, so one that is no string is a wrong kind, not an
// exception.
template <class BasicJson>
bool ParseKindOfFile(std::string_view text, std::string_view kind, BasicJson& root, std::string& error) {
    ParseError parseError;
    if (!Parse(text, root, parseError)) {
        error = parseError.path.empty() ? "$: " + parseError.message + " (expected a JSON object)"
                                        : parseError.path + ": " + parseError.message;
        return false;
    }
    if (!root.is_object()) {
        error = "$: expected a JSON object";
        return false;
    }
    if (const auto found = root.find("kind"); found == root.end() || *found != BasicJson(std::string(kind))) {
        error = "$.kind: expected \"" + std::string(kind) + "\"";
        return false;
    }
    return true;
}

}  // namespace daub::json_text

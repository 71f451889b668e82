/*
 * Turns shader text into a ShaderDecl, one line at a time. ParseShader feeds numbered lines to a
 * Parser, which either adds a line to the open source section or carries it out as an `@`
 * directive, and then calls Finish for the checks that need the whole file. The parser writes
 * straight into the caller's declaration, where the last pass in the list is the current one, and
 * parsing stops at the first error. The small helpers turn words into numbers and enum values and
 * leave the wording of errors to the directive code. PeekShaderName is a separate, lighter scan
 * for the name alone.
 */
#include "platform/render/ShaderParser.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <unordered_map>

namespace daub {

namespace {

// Splits at runs of white space, so a blank line gives an empty list and a trailing `\r`
// disappears.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, which a signed char yields for
    // bytes above 127; hence the cast to unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Succeeds only when the whole word is a number: `1.5` passes, `1.5x` does not. The fallback
// refuses empty words and leading white space itself, because strtof would skip the space, and an
// empty word would pass the `stop == end` test.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
#if defined(__cpp_lib_to_chars)
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
#else
    // Libraries without float from_chars (the browser's); numbers in shader files are plain decimals.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])))
        return false;
    char* stop = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // make a good number fail.
    errno = 0;
    const float value = std::strtof(s.c_str(), &stop);
    if (stop != end || errno == ERANGE)
        return false;
    out = value;
    return true;
#endif
}

bool ParseOnOff(const std::string& s, bool& out) {
    const std::string l = Lower(s);
    if (l == "on" || l == "true") {
        out = true;
        return true;
    }
    if (l == "off" || l == "false") {
        out = false;
        return true;
    }
    return false;
}

// The word is lowered before the lookup, so the table's keys must be in lower case. An unknown
// name leaves `out` as it was. ParseCompare works the same way.
bool ParseFactor(const std::string& s, BlendFactor& out) {
    static const std::unordered_map<std::string, BlendFactor> names{
        {"zero", BlendFactor::Zero},         {"one", BlendFactor::One},
        {"srccolor", BlendFactor::SrcColor}, {"oneminussrccolor", BlendFactor::OneMinusSrcColor},
        {"srcalpha", BlendFactor::SrcAlpha}, {"oneminussrcalpha", BlendFactor::OneMinusSrcAlpha},
        {"dstcolor", BlendFactor::DstColor}, {"oneminusdstcolor", BlendFactor::OneMinusDstColor},
        {"dstalpha", BlendFactor::DstAlpha}, {"oneminusdstalpha", BlendFactor::OneMinusDstAlpha}};
    auto it = names.find(Lower(s));
    if (it == names.end())
        return false;
    out = it->second;
    return true;
}

bool ParseCompare(const std::string& s, CompareFunction& out) {
    static const std::unordered_map<std::string, CompareFunction> names{
        {"never", CompareFunction::Never},         {"less", CompareFunction::Less},
        {"equal", CompareFunction::Equal},         {"lequal", CompareFunction::LessEqual},
        {"greater", CompareFunction::Greater},     {"notequal", CompareFunction::NotEqual},
        {"gequal", CompareFunction::GreaterEqual}, {"always", CompareFunction::Always}};
    auto it = names.find(Lower(s));
    if (it == names.end())
        return false;
    out = it->second;
    return true;
}

// Accepts a queue name, a name with an offset, or a plain integer. `Transparent+10` splits into
// `Transparent` and 10, and the result is that queue's number plus 10.
bool ParseQueue(const std::string& s, int& out) {
    static const std::unordered_map<std::string, int> names{{"background", RenderQueue::Background},
                                                            {"geometry", RenderQueue::Geometry},
                                                            {"alphatest", RenderQueue::AlphaTest},
                                                            {"transparent", RenderQueue::Transparent},
                                                            {"overlay", RenderQueue::Overlay}};
    std::string base = s;
    int offset = 0;
    // The search starts at index 1 so that a leading minus stays part of a plain number such as
    // `-5`.
    if (auto sign = s.find_first_of("+-", 1); sign != std::string::npos) {
        base = s.substr(0, sign);
        // Integer from_chars reads a minus but refuses a plus, so only the plus is cut off: `+10`
        // is read as `10`, `-10` as it stands.
        const std::string rest = s.substr(s[sign] == '+' ? sign + 1 : sign);
        auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), offset);
        if (ec != std::errc() || p != rest.data() + rest.size())
            return false;
    }
    if (auto it = names.find(Lower(base)); it != names.end()) {
        out = it->second + offset;
        return true;
    }
    // Offsets work on names only. For `2000+5` the conversion stops at the plus, short of the end,
    // and the word is refused.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Carries what must survive from one line to the next: the open section, the state shared by
// passes and the line number. Call Line for the lines in order, then Finish. The file name and the
// declaration are held by reference and must outlive the parser.
class Parser {
public:
    Parser(const std::string& file, ShaderDecl& out) : _file(file), _out(out) {}

    // A line whose first visible character is `@` is a directive, even in the middle of GLSL.
    // Other lines go unchanged into the open section; with no section open, only blank lines and
    // `//` comments are accepted.
    bool Line(const std::string& raw, int number, std::string& error) {
        _line = number;
        // `\r` counts as blank because getline can leave it at the end of lines in files with CRLF
        // endings.
        const std::size_t start = raw.find_first_not_of(" \t\r");
        if (start == std::string::npos || raw[start] != '@') {
            if (_section) {
                // Blank lines and comments are stored too. Dropping one would shift the lines
                // after it away from the numbers that `firstLine` promises.
                _section->text += raw;
                _section->text += '\n';
                return true;
            }
            // The npos test has to come first, since compare throws when its start lies beyond the
            // string.
            if (start == std::string::npos || raw.compare(start, 2, "//") == 0)
                return true;
            return Fail(error, "GLSL outside a @glsl, @vertex or @fragment section");
        }
        // w[0] is the directive without its `@` and the arguments start at w[1], so the word
        // counts tested below include the directive: `@cull Off` has two.
        const std::vector<std::string> w = Words(raw.substr(start + 1));
        if (w.empty())
            return Fail(error, "empty directive");
        return Directive(Lower(w[0]), w, error);
    }

    // Errors raised here carry the number of the last line read, or 0 for an empty text. A stage
    // counts as given once its section holds a line, even a blank one.
    bool Finish(std::string& error) {
        if (_out.name.empty())
            return Fail(error, "no @shader name");
        if (_out.passes.empty())
            return Fail(error, "no @pass");
        for (const auto& p : _out.passes)
            if (p.vertex.text.empty() || p.fragment.text.empty())
                return Fail(error, "pass '" + p.name + "' needs a @vertex and a @fragment section");
        return true;
    }

private:
    // Always returns false, so that callers can set the message and leave in one statement. The
    // result looks like `a.shader:12: no @pass`.
    bool Fail(std::string& error, const std::string& what) {
        error = _file + ":" + std::to_string(_line) + ": " + what;
        return false;
    }

    // Picks where state directives write: the shared state before the first @pass, the newest pass
    // after it. A pass starts with a copy of the shared state, so what it changes does not reach
    // the passes after it.
    RenderState& State() { return _out.passes.empty() ? _shared : _out.passes.back().state; }

    bool Directive(const std::string& d, const std::vector<std::string>& w, std::string& error) {
        // Closes the open section before anything else. `_section` may point into the vector of
        // passes, and adding a pass can move that vector's elements, so the pointer must not
        // outlive the section.
        _section = nullptr;
        const std::size_t n = w.size();
        if (d == "shader") {
            if (n != 2)
                return Fail(error, "@shader needs one name without spaces");
            _out.name = w[1];
        } else if (d == "queue") {
            if (n != 2 || !ParseQueue(w[1], _out.queue))
                return Fail(error,
                            "@queue needs Background, Geometry, AlphaTest, Transparent, Overlay or a number");
        } else if (d == "property") {
            return Property(w, error);
        } else if (d == "glsl") {
            _section = &_out.common;
            _section->firstLine = _line + 1;
        } else if (d == "pass") {
            if (n != 2)
                return Fail(error, "@pass needs one name without spaces");
            ShaderPassDecl pass;
            pass.name = w[1];
            pass.state = _shared;
            _out.passes.push_back(std::move(pass));
        } else if (d == "tag") {
            if (n != 2 || _out.passes.empty())
                return Fail(error, "@tag needs one value, inside a @pass");
            _out.passes.back().tag = w[1];
        } else if (d == "extension") {
            if (n != 2 || _out.passes.empty())
                return Fail(error, "@extension needs one extension name, inside a @pass");
            _out.passes.back().extensions.push_back(w[1]);
        } else if (d == "vertex" || d == "fragment") {
            if (_out.passes.empty())
                return Fail(error, "@" + d + " outside a @pass");
            ShaderPassDecl& pass = _out.passes.back();
            SourceSection& s = d == "vertex" ? pass.vertex : pass.fragment;
            // Stored text is what marks a stage as already given, so a second @vertex is refused
            // only if the first one was followed by at least one line.
            if (!s.text.empty())
                return Fail(error, "second @" + d + " in pass '" + pass.name + "'");
            _section = &s;
            _section->firstLine = _line + 1;
        } else {
            return StateDirective(d, w, error);
        }
        return true;
    }

    // Receives the words that Directive does not know, so its last branch is also where misspelled
    // directives end up. A failure may leave the state half written, which is tolerable because
    // parsing ends there.
    bool StateDirective(const std::string& d, const std::vector<std::string>& w, std::string& error) {
        RenderState& s = State();
        const std::size_t n = w.size();
        if (d == "blend") {
            if (n == 2 && Lower(w[1]) == "off") {
                s.blend = false;
                return true;
            }
            if ((n != 3 && n != 5) || !ParseFactor(w[1], s.srcColor) || !ParseFactor(w[2], s.dstColor))
                return Fail(error, "@blend needs Off or two (or four) blend factors");
            // Alpha takes the colour factors unless the line gives its own. `@blend SrcAlpha
            // OneMinusSrcAlpha One Zero` has five words, so One and Zero then replace the copied
            // pair; with three words the copies stay.
            s.srcAlpha = s.srcColor;
            s.dstAlpha = s.dstColor;
            if (n == 5 && (!ParseFactor(w[3], s.srcAlpha) || !ParseFactor(w[4], s.dstAlpha)))
                return Fail(error, "@blend: unknown alpha blend factor");
            s.blend = true;
        } else if (d == "blendop") {
            static const std::unordered_map<std::string, BlendOp> ops{{"add", BlendOp::Add},
                                                                      {"sub", BlendOp::Subtract},
                                                                      {"revsub", BlendOp::ReverseSubtract},
                                                                      {"min", BlendOp::Min},
                                                                      {"max", BlendOp::Max}};
            // A wrong number of words is treated like an unknown name, so one message serves both.
            auto it = n == 2 ? ops.find(Lower(w[1])) : ops.end();
            if (it == ops.end())
                return Fail(error, "@blendop needs Add, Sub, RevSub, Min or Max");
            // Sets the operation only; turning blending on is left to @blend.
            s.blendOp = it->second;
        } else if (d == "zwrite") {
            if (n != 2 || !ParseOnOff(w[1], s.depthWrite))
                return Fail(error, "@zwrite needs On or Off");
        } else if (d == "ztest") {
            if (n != 2 || !ParseCompare(w[1], s.depthTest))
                return Fail(error,
                            "@ztest needs Less, LEqual, Equal, GEqual, Greater, NotEqual, Always or Never");
        } else if (d == "cull") {
            const std::string v = n == 2 ? Lower(w[1]) : "";
            if (v == "back")
                s.cull = CullMode::Back;
            else if (v == "front")
                s.cull = CullMode::Front;
            else if (v == "off")
                s.cull = CullMode::Off;
            else
                return Fail(error, "@cull needs Back, Front or Off");
        } else if (d == "colormask") {
            if (n != 2 || (w[1] != "0" && Lower(w[1]) != "rgba"))
                return Fail(error, "@colormask needs RGBA or 0");
            // The mask is all or nothing, so a single flag holds it: `0` stops colour writes and
            // `RGBA`, in any case, allows them.
            s.colorWrite = w[1] != "0";
        } else if (d == "offset") {
            if (n != 3 || !ParseFloat(w[1], s.offsetFactor) || !ParseFloat(w[2], s.offsetUnits))
                return Fail(error, "@offset needs a factor and units");
        } else {
            return Fail(error, "unknown directive @" + w[0]);
        }
        return true;
    }

    bool Property(const std::vector<std::string>& w, std::string& error) {
        if (w.size() < 3)
            return Fail(error, "@property needs a name and a kind");
        ShaderPropertyDecl p;
        p.name = w[1];
        const std::string kind = Lower(w[2]);
        static const std::unordered_map<std::string, ShaderPropertyKind> kinds{
            {"float", ShaderPropertyKind::Float},   {"int", ShaderPropertyKind::Int},
            {"color", ShaderPropertyKind::Color},   {"vector", ShaderPropertyKind::Vector},
            {"matrix", ShaderPropertyKind::Matrix}, {"texture", ShaderPropertyKind::Texture}};
        auto it = kinds.find(kind);
        if (it == kinds.end())
            return Fail(error, "@property kind must be float, int, color, vector, matrix or texture");
        p.kind = it->second;
        // The size check at the top keeps this unsigned subtraction from wrapping. `@property
        // _Color color 1 1 1 1` has seven words and so four values.
        const std::size_t values = w.size() - 3;
        if (p.kind == ShaderPropertyKind::Texture) {
            if (values > 1)
                return Fail(error, "@property texture takes one default (white, black, gray, clear)");
            // With no value given, the texture keeps the `white` it was declared with.
            if (values == 1) {
                p.texture = Lower(w[3]);
                if (p.texture != "white" && p.texture != "black" && p.texture != "gray" &&
                    p.texture != "clear")
                    return Fail(error, "texture default must be white, black, gray or clear");
            }
        } else if (p.kind != ShaderPropertyKind::Matrix) {
            // Float and int take one value, color and vector four. Leaving the values out is fine,
            // but a partial list such as `1 1 1` for a color is an error.
            const std::size_t wanted =
                (p.kind == ShaderPropertyKind::Float || p.kind == ShaderPropertyKind::Int) ? 1 : 4;
            if (values != 0 && values != wanted)
                return Fail(error,
                            "@property " + p.name + " needs " + std::to_string(wanted) + " default value(s)");
            // A color without values starts from one; float, int and vector keep the zero from
            // their declaration.
            if (p.kind == ShaderPropertyKind::Color && values == 0)
                p.value = Vector4(1.0f);
            // Values fill the components in order, so a single float or int lands in component 0.
            // An int is read and stored as a float too.
            for (std::size_t i = 0; i < values; ++i)
                if (!ParseFloat(w[3 + i], p.value[static_cast<int>(i)]))
                    return Fail(error, "@property " + p.name + ": '" + w[3 + i] + "' is not a number");
        }
        _out.properties.push_back(std::move(p));
        return true;
    }

    const std::string& _file;
    ShaderDecl& _out;
    RenderState _shared;
    // Points at the common section or at a stage of the last pass; null while GLSL is not
    // accepted.
    SourceSection* _section = nullptr;
    int _line = 0;
};

}  // namespace

// Clears `out` first, so nothing from an earlier parse remains. After a false return it holds only
// what was read up to the error.
bool ParseShader(const std::string& text, const std::string& file, ShaderDecl& out, std::string& error) {
    out = ShaderDecl{};
    Parser parser(file, out);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);)
        if (!parser.Line(line, ++number, error))
            return false;
    return parser.Finish(error);
}

// Stops at the first line that starts with the word `@shader` and has a name after it, which
// spares a scan of many files the full parse. Nothing else is checked, so a file named here can
// still fail in ParseShader.
std::string PeekShaderName(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = Words(line);
        if (w.size() >= 2 && w[0] == "@shader")
            return w[1];
    }
    return {};
}

}  // namespace daub

/*
 * Compiles a vertex and fragment pair when first needed and works out what its uniforms are bound
 * to. Ensure tries once per device serial and remembers the outcome, so a broken program is not
 * compiled and logged again until the device changes. When it fails, the logs go through
 * MapCompileLog, which replaces source string numbers with names.
 */
#include "platform/render/ShaderProgram.h"

#include <cctype>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/Shader.h"

namespace daub {

namespace {

// Moves `i` past the digits it reads; with no digit there it returns false and `i` stays put.
bool ReadInt(const std::string& s, std::size_t& i, int& out) {
    const std::size_t start = i;
    out = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        out = out * 10 + (s[i++] - '0');
    return i > start;
}

// "S:L(C): msg", "S:L: msg" or "ERROR: S:L: msg"; false when the line names no place.
bool ParsePlace(const std::string& line, int& source, int& number, std::string& message) {
    std::size_t i = 0;
    for (const char* prefix : {"ERROR: ", "WARNING: "})
        if (line.rfind(prefix, 0) == 0)
            i = std::char_traits<char>::length(prefix);
    // The order matters: each size test guards the read after it, and `i++` steps over the colon
    // between the two numbers.
    if (!ReadInt(line, i, source) || i >= line.size() || line[i++] != ':' || !ReadInt(line, i, number))
        return false;
    // Skips a column such as `(5)`. If the bracket never closes, `i` ends up past the end and the
    // next test refuses the line.
    if (i < line.size() && line[i] == '(') {
        while (i < line.size() && line[i] != ')')
            ++i;
        ++i;
    }
    if (i >= line.size() || line[i] != ':')
        return false;
    ++i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    message = line.substr(i);
    return true;
}

}  // namespace

// Source string numbers index `sourceNames`. With `a.shader` first, `0:12(5): bad` becomes
// `a.shader:12: bad`. Lines without a known place are kept as they are, and blank ones are
// dropped.
std::vector<std::string> MapCompileLog(const std::string& log, const std::vector<std::string>& sourceNames) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        int source = 0, number = 0;
        std::string message;
        if (ParsePlace(line, source, number, message) && source >= 0 &&
            source < static_cast<int>(sourceNames.size()))
            out.push_back(sourceNames[static_cast<std::size_t>(source)] + ":" + std::to_string(number) +
                          ": " + message);
        else
            out.push_back(line);
    }
    return out;
}

ShaderProgram::ShaderProgram(std::string label, std::string vertex, std::string fragment,
                             std::vector<std::string> sourceNames)
    : _label(std::move(label)),
      _vertex(std::move(vertex)),
      _fragment(std::move(fragment)),
      _sourceNames(std::move(sourceNames)) {}

// A failure counts only on the device where it happened; after a change of device this is false
// until Ensure has tried again.
bool ShaderProgram::Failed() const {
    const GraphicsDevice* device = GraphicsDevice::Current();
    return _failed && device && device->Serial() == _triedSerial;
}

void ShaderProgram::LogErrors(const std::string& stage, const std::string& log) const {
    for (const std::string& line : MapCompileLog(log, _sourceNames))
        Log::Error(line + " (" + _label + ", " + stage + ")");
}

bool ShaderProgram::Ensure() {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device)
        return false;
    if (_triedSerial == device->Serial())
        return !_failed && _program.Get() != 0;
    // Noted before the result is known, so that a failed attempt counts as one too.
    _triedSerial = device->Serial();
    GpuProgramResult result = device->CreateProgram(_vertex, _fragment);
    _failed = !result.ok;
    if (_failed) {
        if (!result.vertexLog.empty())
            LogErrors("vertex", result.vertexLog);
        if (!result.fragmentLog.empty())
            LogErrors("fragment", result.fragmentLog);
        if (!result.linkLog.empty())
            LogErrors("link", result.linkLog);
        _program.Release();
        _bindings.clear();
        return false;
    }
    _program.Reset(result.program);
    _bindings.clear();
    for (GpuUniformInfo& u : result.uniforms) {
        UniformBinding b;
        b.propertyId = Shader::PropertyToID(u.name);
        // The type is tested before the name, so a sampler ending in `_ST` is still a texture.
        // Otherwise the suffix is cut off to find the texture: `_MainTex_TexelSize` less 10
        // characters, or `_MainTex_ST` less 3, gives `_MainTex`.
        if (u.type == GpuUniformType::Sampler2D) {
            b.kind = UniformBinding::Kind::Texture;
        } else if (u.name.ends_with("_TexelSize")) {
            b.kind = UniformBinding::Kind::TexelSize;
            b.textureId = Shader::PropertyToID(u.name.substr(0, u.name.size() - 10));
        } else if (u.name.ends_with("_ST")) {
            b.kind = UniformBinding::Kind::ScaleOffset;
            b.textureId = Shader::PropertyToID(u.name.substr(0, u.name.size() - 3));
        }
        // Moved last, because the name is still read above.
        b.info = std::move(u);
        _bindings.push_back(std::move(b));
    }
    return true;
}

}  // namespace daub

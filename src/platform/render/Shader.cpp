/*
 * Hands out process-wide property ids and turns parsed shader declarations into passes with
 * programs. FromSource parses the text, the constructor resolves property names to ids and creates
 * a program for each pass, and Prewarm compiles those the device can run. The id table and the
 * global sheet are function-local statics shared by all shaders.
 */
#include "platform/render/Shader.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderPrelude.h"

namespace daub {

namespace {

// Two-way table: ids maps a name to its number, and names is indexed by that number. Slot 0 is
// taken from the start, so the first registered name gets id 1.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""};  // id 0 is no property
};
// Built on first call, so other static initialisers can already ask for ids whatever order they
// run in.
PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end())
        return it->second;
    // The id is the size before the push, which is the index the new name lands on; taking it
    // afterwards would be off by one. Names are not removed, so callers may cache an id for the
    // life of the process.
    const int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

// Ids that are zero, negative or too large give slot 0's name. The reference points into a growing
// vector, so it holds only until PropertyToID registers another new name.
const std::string& Shader::PropertyName(int id) {
    const PropertyNames& n = Names();
    return (id > 0 && id < static_cast<int>(n.names.size())) ? n.names[static_cast<std::size_t>(id)]
                                                             : n.names[0];
}

PropertySheet& Shader::Globals() {
    static PropertySheet globals;
    return globals;
}

// _propertyIds is filled in the order of _properties; FindProperty depends on an index meaning the
// same property in both.
Shader::Shader(const ShaderDecl& decl, std::string file)
    : _name(decl.name), _file(std::move(file)), _queue(decl.queue), _properties(decl.properties) {
    for (const auto& p : _properties)
        _propertyIds.push_back(PropertyToID(p.name));
    for (const ShaderPassDecl& p : decl.passes) {
        ShaderPass pass;
        pass.name = p.name;
        pass.tag = p.tag;
        pass.state = p.state;
        pass.extensions = p.extensions;
        pass.program = std::make_unique<ShaderProgram>(
            "shader '" + _name + "', pass '" + p.name + "'", AssembleStage(true, decl, p),
            AssembleStage(false, decl, p), std::vector<std::string>{_file, PreludeSourceName()});
        // A pass owns its program through a unique_ptr, so it can only be moved into the list.
        _passes.push_back(std::move(pass));
    }
}

// Names are compared exactly, and the first match wins if two passes share one.
int Shader::FindPass(std::string_view name) const {
    for (std::size_t i = 0; i < _passes.size(); ++i)
        if (_passes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

const ShaderPropertyDecl* Shader::FindProperty(int id) const {
    for (std::size_t i = 0; i < _propertyIds.size(); ++i)
        if (_propertyIds[i] == id)
            return &_properties[i];
    return nullptr;
}

// A bad index is not offered. Without a current device, a pass that needs extensions is refused,
// while one that needs none is still accepted.
bool Shader::PassOffered(int index) const {
    if (index < 0 || index >= static_cast<int>(_passes.size()))
        return false;
    const ShaderPass& pass = _passes[static_cast<std::size_t>(index)];
    if (pass.extensions.empty())
        return true;
    const GraphicsDevice* device = GraphicsDevice::Current();
    if (!device)
        return false;
    for (const std::string& extension : pass.extensions)
        if (!device->Caps().HasExtension(extension))
            return false;
    return true;
}

bool Shader::Prewarm() {
    bool ok = true;
    // Ensure() stands before && ok so that a failed pass does not short-circuit the compiling of
    // later ones. Passes the device does not offer are skipped and do not count as failures.
    for (std::size_t i = 0; i < _passes.size(); ++i)
        if (PassOffered(static_cast<int>(i)))
            ok = _passes[i].program->Ensure() && ok;
    return ok;
}

bool Shader::IsSupported() const {
    for (const ShaderPass& p : _passes)
        if (p.program->Failed())
            return false;
    return true;
}

std::shared_ptr<Shader> Shader::FromSource(const std::string& text, const std::string& fileLabel) {
    ShaderDecl decl;
    std::string error;
    if (!ParseShader(text, fileLabel, decl, error)) {
        Log::Error("Shader: " + error);
        return nullptr;
    }
    // Recording the shader is what lets PrewarmAll reach it, as it has no file under the content
    // folder to be found by.
    auto shader = std::make_shared<Shader>(decl, fileLabel);
    RememberMadeShader(shader);
    return shader;
}

// Parsed once and then shared by all callers. Culling is off so that back faces show the magenta
// too.
std::shared_ptr<Shader> Shader::ErrorShader() {
    static const std::shared_ptr<Shader> shader = FromSource(R"(@shader Hidden/Error
@pass Error
@cull Off
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0); }
)",
                                                             "<built-in error shader>");
    return shader;
}

}  // namespace daub

/*
 * Combines a shader with property overrides of the material's own. Value lookups try the override
 * sheet first and then the shader's declared default; pass counts and names go through DrawShader,
 * which puts the error shader in place of a missing one.
 */
#include "platform/render/Material.h"

namespace daub {

Material::Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {
    _name = _shader ? _shader->Name() : "Error";
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    return std::make_shared<Material>(Shader::Find(shaderName));
}

// The copy shares the shader but has its own sheet, and each copy adds another suffix to the name.
Material::Material(const Material& other)
    : _shader(other._shader),
      _name(other._name + " (Instance)"),
      _queue(other._queue),
      _sheet(other._sheet) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    _shader = std::move(shader);
}

int Material::RenderQueue() const {
    // Negative means no override, so 0 is a real queue value.
    if (_queue >= 0)
        return _queue;
    return _shader ? _shader->RenderQueue() : RenderQueue::Geometry;
}

int Material::PassCount() const {
    return DrawShader().PassCount();
}

int Material::FindPass(std::string_view name) const {
    return _shader ? _shader->FindPass(name) : -1;
}

std::string Material::GetPassName(int index) const {
    const Shader& s = DrawShader();
    return (index >= 0 && index < s.PassCount()) ? s.Pass(index).name : std::string();
}

const Shader& Material::DrawShader() const {
    return _shader ? *_shader : *Shader::ErrorShader();
}

float Material::GetFloat(int id) const {
    // An entry of another type is ignored: a vector stored under this id makes GetFloat return the
    // shader's default, or 0 without one.
    if (const auto* e = _sheet.Find(id);
        e && (e->type == PropertyType::Float || e->type == PropertyType::Int))
        return e->values[0];
    const ShaderPropertyDecl* p = _shader ? _shader->FindProperty(id) : nullptr;
    return p ? p->value.x : 0.0f;
}

Vector4 Material::GetVector(int id) const {
    if (const auto* e = _sheet.Find(id); e && e->type == PropertyType::Vector)
        return {e->values[0], e->values[1], e->values[2], e->values[3]};
    const ShaderPropertyDecl* p = _shader ? _shader->FindProperty(id) : nullptr;
    return p ? p->value : Vector4(0.0f);
}

bool Material::HasProperty(int id) const {
    return _sheet.Has(id) || (_shader && _shader->FindProperty(id) != nullptr);
}

}  // namespace daub

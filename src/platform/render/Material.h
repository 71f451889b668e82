#pragma once
// A shader with property values. Reads of unset properties give the shader's declared default.
// Copying a material makes an independent instance (what Renderer::GetMaterial hands out).
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/Shader.h"

namespace daub {

class Material {
public:
    // A null shader draws with the error shader.
    explicit Material(std::shared_ptr<Shader> shader);
    // Finds the shader by name (an error is logged when there is none).
    static std::shared_ptr<Material> Create(std::string_view shaderName);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    // Keeps the property values; the queue follows the new shader unless it was set.
    void SetShader(std::shared_ptr<Shader> shader);
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // The shader's queue unless set here; -1 returns to the shader's.
    int RenderQueue() const;
    void SetRenderQueue(int queue) { _queue = queue; }

    int PassCount() const;
    int FindPass(std::string_view name) const;
    std::string GetPassName(int index) const;

    void SetFloat(int id, float v) { _sheet.SetFloat(id, v); }
    void SetInt(int id, int v) { _sheet.SetInt(id, v); }
    void SetVector(int id, const Vector4& v) { _sheet.SetVector(id, v); }
    void SetColor(int id, const Color& c) { _sheet.SetVector(id, c.ToVector4()); }
    void SetMatrix(int id, const Matrix4x4& m) { _sheet.SetMatrix(id, m); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { _sheet.SetTexture(id, std::move(t)); }
    void SetFloatArray(int id, std::span<const float> v) { _sheet.SetFloatArray(id, v); }
    void SetVectorArray(int id, std::span<const Vector4> v) { _sheet.SetVectorArray(id, v); }
    void SetMatrixArray(int id, std::span<const Matrix4x4> v) { _sheet.SetMatrixArray(id, v); }

    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetMatrix(std::string_view name, const Matrix4x4& m) { SetMatrix(Shader::PropertyToID(name), m); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }
    void SetFloatArray(std::string_view name, std::span<const float> v) {
        SetFloatArray(Shader::PropertyToID(name), v);
    }
    void SetVectorArray(std::string_view name, std::span<const Vector4> v) {
        SetVectorArray(Shader::PropertyToID(name), v);
    }

    float GetFloat(int id) const;
    int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
    Vector4 GetVector(int id) const;
    Color GetColor(int id) const { return Color::FromVector4(GetVector(id)); }
    Matrix4x4 GetMatrix(int id) const { return _sheet.GetMatrix(id); }
    std::shared_ptr<Texture> GetTexture(int id) const { return _sheet.GetTexture(id); }
    std::span<const Vector4> GetVectorArray(int id) const { return _sheet.GetVectorArray(id); }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }
    // Set here or declared by the shader.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    const PropertySheet& Sheet() const { return _sheet; }
    // The shader to draw with: the material's, or the error shader.
    const Shader& DrawShader() const;

private:
    std::shared_ptr<Shader> _shader;
    std::string _name;
    int _queue = -1;
    PropertySheet _sheet;
};

}  // namespace daub

/*
 * Holds a set of property values, keyed by property id, in a PropertySheet of its own. The setters
 * that take a name turn it into an id with Shader::PropertyToID and call the id form, so both
 * reach the same entry. Sheet() gives read access to the whole set.
 */
#pragma once
// Per-renderer property values that override the material's without copying the material.
#include <span>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/Shader.h"

namespace daub {

// The block knows no shader, so its getters answer from the sheet alone and a shader's declared
// defaults play no part.
class MaterialPropertyBlock {
public:
    void SetFloat(int id, float v) { _sheet.SetFloat(id, v); }
    void SetInt(int id, int v) { _sheet.SetInt(id, v); }
    void SetVector(int id, const Vector4& v) { _sheet.SetVector(id, v); }
    // Colours are stored as vectors, so a colour set here can also be read with GetVector under
    // the same id.
    void SetColor(int id, const Color& c) { _sheet.SetVector(id, c.ToVector4()); }
    void SetMatrix(int id, const Matrix4x4& m) { _sheet.SetMatrix(id, m); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { _sheet.SetTexture(id, std::move(t)); }
    void SetFloatArray(int id, std::span<const float> v) { _sheet.SetFloatArray(id, v); }
    void SetVectorArray(int id, std::span<const Vector4> v) { _sheet.SetVectorArray(id, v); }
    void SetMatrixArray(int id, std::span<const Matrix4x4> v) { _sheet.SetMatrixArray(id, v); }

    // The name is resolved on every call; code that sets a value often can keep the id and use the
    // id form.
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

    float GetFloat(int id) const { return _sheet.GetFloat(id); }
    int GetInt(int id) const { return _sheet.GetInt(id); }
    Vector4 GetVector(int id) const { return _sheet.GetVector(id); }
    Color GetColor(int id) const { return Color::FromVector4(_sheet.GetVector(id)); }
    Matrix4x4 GetMatrix(int id) const { return _sheet.GetMatrix(id); }
    std::shared_ptr<Texture> GetTexture(int id) const { return _sheet.GetTexture(id); }
    // The span does not own its elements, so read it before the block is changed, cleared or
    // destroyed.
    std::span<const float> GetFloatArray(int id) const { return _sheet.GetFloatArray(id); }
    std::span<const Vector4> GetVectorArray(int id) const { return _sheet.GetVectorArray(id); }
    // True for values set on this block; a property that the shader merely declares does not
    // count.
    bool HasProperty(int id) const { return _sheet.Has(id); }

    void Clear() { _sheet.Clear(); }
    bool IsEmpty() const { return _sheet.Empty(); }
    const PropertySheet& Sheet() const { return _sheet; }

private:
    PropertySheet _sheet;
};

}  // namespace daub

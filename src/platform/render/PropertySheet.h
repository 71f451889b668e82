#pragma once
// Typed shader property values by property id: what materials, property blocks and the global
// properties hold. Setting a property again reuses its storage, so per-frame updates do not allocate.
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Types.h"

namespace daub {

class Texture;

enum class PropertyType { Float, Int, Vector, Matrix, Texture, FloatArray, VectorArray, MatrixArray };

class PropertySheet {
public:
    struct Entry {
        int id = 0;
        PropertyType type = PropertyType::Float;
        std::vector<float> values;  // 1, 4 or 16 floats per element
        std::shared_ptr<Texture> texture;
    };

    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetVector(int id, const Vector4& value);
    void SetMatrix(int id, const Matrix4x4& value);
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    void SetFloatArray(int id, std::span<const float> values);
    void SetVectorArray(int id, std::span<const Vector4> values);
    void SetMatrixArray(int id, std::span<const Matrix4x4> values);

    const Entry* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    bool Remove(int id);
    void Clear() { _entries.clear(); }
    bool Empty() const { return _entries.empty(); }
    const std::vector<Entry>& Entries() const { return _entries; }

    // Reads with a fallback when the property is missing or of another kind.
    float GetFloat(int id, float fallback = 0.0f) const;
    int GetInt(int id, int fallback = 0) const;
    Vector4 GetVector(int id, const Vector4& fallback = Vector4(0.0f)) const;
    Matrix4x4 GetMatrix(int id, const Matrix4x4& fallback = Matrix4x4(1.0f)) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::span<const float> GetFloatArray(int id) const;
    std::span<const Vector4> GetVectorArray(int id) const;

private:
    Entry& Slot(int id, PropertyType type, std::size_t floats);
    std::vector<Entry> _entries;  // sorted by id
};

}  // namespace daub

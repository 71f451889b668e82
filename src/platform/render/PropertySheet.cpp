/*
 * Stores shader properties as a list of entries sorted by id, so lookups are binary searches.
 * Setters first check float data for NaN and infinity, then ask Slot for the entry and write into
 * its float storage; textures use the entry's pointer instead. Getters go through Find and compare
 * the stored type before reading, because the type decides how many floats are there. An id holds
 * one value at a time, so setting it as another type replaces the old value.
 */
#include "platform/render/PropertySheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace daub {

namespace {
// Gives the first entry whose id is not below the one asked for, which is also where a new entry
// must go to keep the list sorted. The caller still has to compare the id.
auto Lower(std::vector<PropertySheet::Entry>& entries, int id) {
    return std::lower_bound(entries.begin(), entries.end(), id,
                            [](const PropertySheet::Entry& e, int key) { return e.id < key; });
}

// A NaN or an infinity in a uniform blanks or smears whatever the shader draws; such a value is refused and
// the property keeps what it had. Reported once per property name for the run, not once per frame.
bool Finite(int id, const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) {
            static std::unordered_set<int> reported;
            // The insert succeeds only the first time an id is seen, which limits the log to one
            // message while each bad value is still refused.
            if (reported.insert(id).second)
                Log::Error("Shader property '" + Shader::PropertyName(id) + "' refused a non-finite value");
            return false;
        }
    return true;
}

}  // namespace

// Finds or creates the entry and shapes it for the new type. The returned reference lasts only
// until the list changes, since an insertion can move the entries; the setters write through it at
// once.
PropertySheet::Entry& PropertySheet::Slot(int id, PropertyType type, std::size_t floats) {
    auto it = Lower(_entries, id);
    if (it == _entries.end() || it->id != id) {
        it = _entries.insert(it, Entry{});
        it->id = id;
    }
    it->type = type;
    // Keeps the existing allocation when the size does not grow. Callers overwrite the floats, as
    // old ones may remain.
    it->values.resize(floats);
    // An entry that stops being a texture must let go of its reference, or the texture would be
    // kept alive unseen.
    if (type != PropertyType::Texture)
        it->texture.reset();
    return *it;
}

void PropertySheet::SetFloat(int id, float value) {
    // The check comes before Slot, which would already have changed the entry's type and size.
    if (!Finite(id, &value, 1))
        return;
    Slot(id, PropertyType::Float, 1).values[0] = value;
}

void PropertySheet::SetInt(int id, int value) {
    Slot(id, PropertyType::Int, 1).values[0] = static_cast<float>(value);
}

void PropertySheet::SetVector(int id, const Vector4& value) {
    if (!Finite(id, &value[0], 4))
        return;
    std::memcpy(Slot(id, PropertyType::Vector, 4).values.data(), &value[0], sizeof(float) * 4);
}

void PropertySheet::SetMatrix(int id, const Matrix4x4& value) {
    if (!Finite(id, &value[0][0], 16))
        return;
    std::memcpy(Slot(id, PropertyType::Matrix, 16).values.data(), &value[0][0], sizeof(float) * 16);
}

void PropertySheet::SetTexture(int id, std::shared_ptr<Texture> texture) {
    // A null texture still makes an entry: Has is then true although GetTexture returns null.
    Slot(id, PropertyType::Texture, 0).texture = std::move(texture);
}

void PropertySheet::SetFloatArray(int id, std::span<const float> values) {
    if (!Finite(id, values.data(), values.size()))
        return;
    Entry& e = Slot(id, PropertyType::FloatArray, values.size());
    std::copy(values.begin(), values.end(), e.values.begin());
}

void PropertySheet::SetVectorArray(int id, std::span<const Vector4> values) {
    // An empty span has no first element to take the address of, so it skips the check and the
    // copy but is still stored as an empty array.
    if (!values.empty() && !Finite(id, &values[0][0], values.size() * 4))
        return;
    Entry& e = Slot(id, PropertyType::VectorArray, values.size() * 4);
    if (!values.empty())
        std::memcpy(e.values.data(), &values[0][0], values.size() * sizeof(Vector4));
}

void PropertySheet::SetMatrixArray(int id, std::span<const Matrix4x4> values) {
    // Sixteen floats per matrix: 3 matrices are checked and stored as 48 floats.
    if (!values.empty() && !Finite(id, &values[0][0][0], values.size() * 16))
        return;
    Entry& e = Slot(id, PropertyType::MatrixArray, values.size() * 16);
    if (!values.empty())
        std::memcpy(e.values.data(), &values[0][0][0], values.size() * sizeof(Matrix4x4));
}

// The pointer leads into the list and must not be kept across a call that adds or removes entries.
const PropertySheet::Entry* PropertySheet::Find(int id) const {
    auto it = std::lower_bound(_entries.begin(), _entries.end(), id,
                               [](const Entry& e, int key) { return e.id < key; });
    return (it != _entries.end() && it->id == id) ? &*it : nullptr;
}

bool PropertySheet::Remove(int id) {
    auto it = Lower(_entries, id);
    if (it == _entries.end() || it->id != id)
        return false;
    _entries.erase(it);
    return true;
}

float PropertySheet::GetFloat(int id, float fallback) const {
    const Entry* e = Find(id);
    // Float and Int share the same one-float storage, so either can be read as the other.
    return (e && (e->type == PropertyType::Float || e->type == PropertyType::Int)) ? e->values[0] : fallback;
}

int PropertySheet::GetInt(int id, int fallback) const {
    const Entry* e = Find(id);
    // The cast drops the fraction: a Float of 2.7 reads as 2.
    return (e && (e->type == PropertyType::Float || e->type == PropertyType::Int))
               ? static_cast<int>(e->values[0])
               : fallback;
}

Vector4 PropertySheet::GetVector(int id, const Vector4& fallback) const {
    const Entry* e = Find(id);
    if (!e || e->type != PropertyType::Vector)
        return fallback;
    return {e->values[0], e->values[1], e->values[2], e->values[3]};
}

Matrix4x4 PropertySheet::GetMatrix(int id, const Matrix4x4& fallback) const {
    const Entry* e = Find(id);
    if (!e || e->type != PropertyType::Matrix)
        return fallback;
    Matrix4x4 m;
    std::memcpy(&m[0][0], e->values.data(), sizeof m);
    return m;
}

std::shared_ptr<Texture> PropertySheet::GetTexture(int id) const {
    const Entry* e = Find(id);
    return (e && e->type == PropertyType::Texture) ? e->texture : nullptr;
}

std::span<const float> PropertySheet::GetFloatArray(int id) const {
    const Entry* e = Find(id);
    if (!e || e->type != PropertyType::FloatArray)
        return {};
    // A view of the stored floats, not a copy; it ends when the property is removed or resized.
    return e->values;
}

std::span<const Vector4> PropertySheet::GetVectorArray(int id) const {
    const Entry* e = Find(id);
    if (!e || e->type != PropertyType::VectorArray)
        return {};
    // The floats lie four to a vector, so 8 floats are seen as 2 vectors.
    return {reinterpret_cast<const Vector4*>(e->values.data()), e->values.size() / 4};
}

}  // namespace daub

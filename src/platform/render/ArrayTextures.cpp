/*
 * Turns float and vector array properties into one-row float textures, kept in a static cache
 * between calls. Each call compares the entry's values with a CPU copy of the texels and uploads
 * only when some texel differs. A null result means the entry holds no array data.
 */
#include "platform/render/ArrayTextures.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture2D.h"

namespace daub {

namespace {

struct DataTexture {
    std::shared_ptr<Texture2D> texture;
    std::vector<Color> texels;
};

}  // namespace

std::shared_ptr<Texture> ArrayDataTexture(const PropertySheet::Entry& entry) {
    const bool vectors = entry.type == PropertyType::VectorArray;
    if (!vectors && entry.type != PropertyType::FloatArray)
        return nullptr;
    // Vector arrays are stored flat, four floats per element: 12 floats make 3 texels, while 12
    // floats of a float array make 12.
    const std::size_t count = vectors ? entry.values.size() / 4 : entry.values.size();
    if (count == 0)
        return nullptr;
    // One texture per property and length: draws that share a property re-upload only changed values,
    // and GL keeps what each earlier draw read.
    static std::unordered_map<int, DataTexture> textures;
    DataTexture& slot = textures[entry.id];
    // The width is the element count, so a new length replaces the texture; callers still holding
    // the old one keep it alive.
    if (!slot.texture || static_cast<std::size_t>(slot.texture->Width()) != count) {
        slot.texture = std::make_shared<Texture2D>(static_cast<int>(count), 1, TextureFormat::RGBAFloat);
        slot.texture->SetFilter(FilterMode::Point);
        slot.texture->SetWrap(TextureWrapMode::Clamp);
        slot.texture->SetName("array data");
        slot.texels.assign(count, Color::Clear());
    }
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        const float* v = &entry.values[vectors ? i * 4 : i];
        const Color c = vectors ? Color(v[0], v[1], v[2], v[3]) : Color(v[0], 0.0f, 0.0f, 0.0f);
        if (!(c == slot.texels[i])) {
            slot.texels[i] = c;
            changed = true;
        }
    }
    if (changed) {
        slot.texture->SetPixels(slot.texels);
        slot.texture->Apply(false);
    }
    return slot.texture;
}

}  // namespace daub

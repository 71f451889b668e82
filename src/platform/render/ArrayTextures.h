#pragma once
// Arrays longer than fragment uniforms can hold (GLES 3.0 guarantees 224 vectors) reach shaders as
// float data textures: a `sampler2D` uniform named like a vector or float array property reads entry i
// with texelFetch(name, ivec2(i, 0), 0); float arrays are in .r. Textures are one row, point sampled.
#include <memory>

#include "platform/render/PropertySheet.h"

namespace daub {

class Texture;

// The data texture of an array entry, brought up to date with its values; null for other entries or
// an empty array.
std::shared_ptr<Texture> ArrayDataTexture(const PropertySheet::Entry& entry);

}  // namespace daub

#pragma once
// Materials as content: a file names its shader and sets the shader's declared properties.
//
//   {"kind": "material", "shader": "Daub/Lit", "queue": 2000,
//    "properties": {"_Color": [1, 0.8, 0.6, 1], "_ToonSoftness": 0.1, "_MainTex": "textures/skin.png"}}
//
// Numbers set float and int properties, four numbers colours and vectors (a colour may leave out alpha),
// sixteen numbers matrices (column by column) and a content path textures.
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Material.h"

namespace daub {

class MaterialFile {
public:
    static constexpr std::string_view kSuffix = ".material.json";

    // Null with `error` as "<JSON path>: <what was expected>" (the caller names the file).
    static std::shared_ptr<Material> Load(std::string_view contentPath, std::string& error);
    static std::shared_ptr<Material> Parse(std::string_view text, std::string_view name, std::string& error);
};

}  // namespace daub

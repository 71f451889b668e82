/*
 * Turns JSON text into a Material, checking each value against the shader it names. Load reads the
 * content file and hands its text to Parse, which rejects unknown top-level keys, finds the
 * shader, then applies the queue and passes each property to SetProperty. The shader must be found
 * before the properties are read, because its declarations decide what JSON each value has to be.
 * The first problem ends the parse with a null result and a message in `error`, so callers never
 * see a half-filled material.
 */
#include "platform/render/MaterialFile.h"

#include <nlohmann/json.hpp>

#include "platform/io/JsonText.h"
#include "platform/io/Paths.h"
#include "platform/render/Texture2D.h"

namespace daub {

namespace {

using Json = nlohmann::json;

// Copies `v` into `out` if it is an array of `min` to `max` numbers. `out` needs room for `max`
// floats. Slots past the array's end keep what the caller put there, and a non-number partway
// leaves the earlier slots written.
bool Numbers(const Json& v, std::size_t min, std::size_t max, float* out) {
    if (!v.is_array() || v.size() < min || v.size() > max)
        return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number())
            return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Joins the declared names with commas for the unknown-property message, or gives "none" for a
// shader that declares nothing.
std::string Declared(const Shader& shader) {
    std::string names;
    for (const auto& p : shader.Properties())
        names += (names.empty() ? "" : ", ") + p.name;
    return names.empty() ? "none" : names;
}

// Sets one declared property from its JSON value; false with `error`.
bool SetProperty(Material& m, const ShaderPropertyDecl& p, const Json& v, const std::string& path,
                 std::string& error) {
    const int id = Shader::PropertyToID(p.name);
    switch (p.kind) {
        case ShaderPropertyKind::Float:
        case ShaderPropertyKind::Int:
            if (!v.is_number()) {
                error = path + ": expected a number";
                return false;
            }
            // The JSON number itself must be an integer: 2 passes, 2.0 is refused.
            if (p.kind == ShaderPropertyKind::Int && !v.is_number_integer()) {
                error = path + ": expected an integer";
                return false;
            }
            // Ints are stored as floats too, because Material::GetInt reads them back through
            // GetFloat.
            m.SetFloat(id, v.get<float>());
            return true;
        case ShaderPropertyKind::Color:
        case ShaderPropertyKind::Vector: {
            // Alpha starts at 1 so that a three-number colour is opaque: [1, 0.8, 0.6] becomes (1,
            // 0.8, 0.6, 1). A vector must give all four.
            float c[4] = {0, 0, 0, 1};
            const std::size_t min = p.kind == ShaderPropertyKind::Color ? 3 : 4;
            if (!Numbers(v, min, 4, c)) {
                error = path + (min == 3 ? ": expected an array of 3 or 4 numbers"
                                         : ": expected an array of 4 numbers");
                return false;
            }
            m.SetVector(id, {c[0], c[1], c[2], c[3]});
            return true;
        }
        case ShaderPropertyKind::Matrix: {
            Matrix4x4 matrix;
            // Fills the matrix in memory order, so the first four numbers become its first column.
            if (!Numbers(v, 16, 16, &matrix[0][0])) {
                error = path + ": expected an array of 16 numbers";
                return false;
            }
            m.SetMatrix(id, matrix);
            return true;
        }
        case ShaderPropertyKind::Texture: {
            if (!v.is_string()) {
                error = path + ": expected the content path of a texture";
                return false;
            }
            auto texture = Texture2D::LoadContent(v.get<std::string>(), error);
            if (!texture) {
                // Keeps the text left in `error` by the load and puts the property's path in
                // front.
                error = path + ": " + error;
                return false;
            }
            m.SetTexture(id, texture);
            return true;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<Material> MaterialFile::Parse(std::string_view text, std::string_view name,
                                              std::string& error) {
    Json root;
    if (!json_text::ParseKindOfFile(text, "material", root, error))
        return nullptr;
    // A misspelt key fails here instead of being silently ignored.
    for (const auto& [key, value] : root.items())
        if (key != "kind" && key != "shader" && key != "queue" && key != "properties") {
            error = "$." + key + ": unknown key (expected kind, shader, queue or properties)";
            return nullptr;
        }
    if (!root.contains("shader") || !root["shader"].is_string()) {
        error = "$.shader: expected the name of a shader";
        return nullptr;
    }
    const std::string shaderName = root["shader"].get<std::string>();
    std::shared_ptr<Shader> shader = Shader::Find(shaderName);
    if (!shader) {
        error = "$.shader: no shader named '" + shaderName + "'";
        return nullptr;
    }
    auto material = std::make_shared<Material>(shader);
    // The material is named after its file: "materials/skin.material.json" gives "skin". A name
    // without the suffix keeps its whole last path component.
    std::filesystem::path stem(std::string(name).c_str());
    std::string title = stem.filename().string();
    if (title.ends_with(kSuffix))
        title.resize(title.size() - kSuffix.size());
    material->SetName(title);
    // Without this key the material keeps its initial -1 and follows the shader's queue.
    if (root.contains("queue")) {
        if (!root["queue"].is_number_integer() || root["queue"].get<int>() < 0 ||
            root["queue"].get<int>() > 5000) {
            error = "$.queue: expected an integer 0..5000";
            return nullptr;
        }
        material->SetRenderQueue(root["queue"].get<int>());
    }
    if (root.contains("properties")) {
        const Json& properties = root["properties"];
        if (!properties.is_object()) {
            error = "$.properties: expected an object of property values";
            return nullptr;
        }
        for (const auto& [key, value] : properties.items()) {
            const std::string path = "$.properties." + key;
            const ShaderPropertyDecl* decl = shader->FindProperty(Shader::PropertyToID(key));
            if (!decl) {
                error = path + ": the shader '" + shaderName + "' has no property " + key + " (it has " +
                        Declared(*shader) + ")";
                return nullptr;
            }
            if (!SetProperty(*material, *decl, value, path, error))
                return nullptr;
        }
    }
    return material;
}

std::shared_ptr<Material> MaterialFile::Load(std::string_view contentPath, std::string& error) {
    std::string text;
    if (!Paths::ReadContent(contentPath, text, error))
        return nullptr;
    return Parse(text, contentPath, error);
}

}  // namespace daub

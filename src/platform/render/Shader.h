#pragma once
// A shader: named passes (GLSL ES 3.00 programs with render state and a pass tag), a default
// render queue and declared properties. Shaders are files under <content>/shaders (see
// ShaderParser.h), found by the name in their header. A pass that fails to compile logs its
// errors with file and line and draws with the magenta error shader instead.
//
// Shader properties are addressed by ids from PropertyToID; global properties are the last
// place a draw looks for a value (after the per-draw values, the property block and the material).
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/ShaderParser.h"
#include "platform/render/ShaderProgram.h"

namespace daub {

class Texture;

struct ShaderPass {
    std::string name;
    std::string tag;
    RenderState state;
    std::unique_ptr<ShaderProgram> program;
    std::vector<std::string> extensions;  // the GLSL extensions its fragment stage requires
};

class Shader {
public:
    // The shader with this name under <content>/shaders; null with an error logged when none has it.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Reads one file (outside the content folder too) into a new shader that Find does not know;
    // null with the error logged.
    static std::shared_ptr<Shader> LoadFile(const std::filesystem::path& file);
    static std::shared_ptr<Shader> FromSource(const std::string& text, const std::string& fileLabel);
    // Magenta everywhere; what broken shaders and materials without a shader draw with.
    static std::shared_ptr<Shader> ErrorShader();
    // Compiles and links every pass of every shader under <content>/shaders and of every shader
    // made from source so far (built-in ones too); returns how many passes failed. The scene loader
    // calls this when a scene loads; shaders made later compile when they first draw.
    static int PrewarmAll();
    // PrewarmAll unless it ran under the current device: the renderer's safety net before a frame.
    static void EnsurePrewarmed();
    // Reads every file under <content>/shaders without compiling: the header errors (as
    // "<file>:<line>: <what>") and names declared twice. For content validation.
    static std::vector<std::string> CheckFiles();

    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    static PropertySheet& Globals();
    static void SetGlobalFloat(int id, float value) { Globals().SetFloat(id, value); }
    static void SetGlobalInt(int id, int value) { Globals().SetInt(id, value); }
    static void SetGlobalVector(int id, const Vector4& value) { Globals().SetVector(id, value); }
    static void SetGlobalColor(int id, const Color& value) { Globals().SetVector(id, value.ToVector4()); }
    static void SetGlobalMatrix(int id, const Matrix4x4& value) { Globals().SetMatrix(id, value); }
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> t) {
        Globals().SetTexture(id, std::move(t));
    }
    static void SetGlobalFloatArray(int id, std::span<const float> v) { Globals().SetFloatArray(id, v); }
    static void SetGlobalVectorArray(int id, std::span<const Vector4> v) { Globals().SetVectorArray(id, v); }
    static void SetGlobalFloat(std::string_view name, float value) {
        SetGlobalFloat(PropertyToID(name), value);
    }
    static void SetGlobalVector(std::string_view name, const Vector4& v) {
        SetGlobalVector(PropertyToID(name), v);
    }
    static void SetGlobalColor(std::string_view name, const Color& v) {
        SetGlobalColor(PropertyToID(name), v);
    }
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetGlobalTexture(PropertyToID(name), std::move(t));
    }
    static float GetGlobalFloat(int id) { return Globals().GetFloat(id); }
    static Vector4 GetGlobalVector(int id) { return Globals().GetVector(id); }
    static std::shared_ptr<Texture> GetGlobalTexture(int id) { return Globals().GetTexture(id); }
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name) {
        return GetGlobalTexture(PropertyToID(name));
    }

    Shader(const ShaderDecl& decl, std::string file);
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return _name; }
    const std::string& File() const { return _file; }
    int RenderQueue() const { return _queue; }
    int PassCount() const { return static_cast<int>(_passes.size()); }
    const ShaderPass& Pass(int index) const { return _passes[static_cast<std::size_t>(index)]; }
    // Index of the pass with this name, or -1.
    int FindPass(std::string_view name) const;
    const std::vector<ShaderPropertyDecl>& Properties() const { return _properties; }
    const ShaderPropertyDecl* FindProperty(int id) const;
    // Whether the current device offers every extension the pass requires (a pass without any: always).
    bool PassOffered(int index) const;
    // Compiles every offered pass now; false when one failed.
    bool Prewarm();
    // False once a pass has failed to compile under the current device.
    bool IsSupported() const;

private:
    std::string _name;
    std::string _file;
    int _queue;
    std::vector<ShaderPropertyDecl> _properties;
    std::vector<int> _propertyIds;
    std::vector<ShaderPass> _passes;
};

}  // namespace daub

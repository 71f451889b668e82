#pragma once
// A recorded list of GPU commands, run by Graphics::ExecuteCommandBuffer (at once) or by a render
// pass. Values are read when the list runs, not when it is recorded.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/RenderTexture.h"

namespace daub {

class Material;
class Mesh;
class Renderer;

enum class BuiltinRenderTextureType { CameraTarget, CurrentActive };

// Names a texture to draw into or read: a texture, a temporary or global texture by property id,
// the camera's colour target or the current target.
class RenderTargetIdentifier {
public:
    enum class Kind { None, Texture, PropertyId, CameraTarget, CurrentActive };
    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(BuiltinRenderTextureType type)
        : _kind(type == BuiltinRenderTextureType::CameraTarget ? Kind::CameraTarget : Kind::CurrentActive) {}
    template <class T>
    requires std::is_base_of_v<Texture, T> RenderTargetIdentifier(std::shared_ptr<T> texture)
        : _kind(Kind::Texture), _texture(std::move(texture)) {}
    explicit RenderTargetIdentifier(int propertyId) : _kind(Kind::PropertyId), _id(propertyId) {}
    explicit RenderTargetIdentifier(std::string_view propertyName);

    Kind GetKind() const { return _kind; }
    int PropertyId() const { return _id; }
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    friend bool operator==(const RenderTargetIdentifier&, const RenderTargetIdentifier&) = default;

private:
    Kind _kind = Kind::None;
    int _id = 0;
    std::shared_ptr<Texture> _texture;
};

namespace command {
struct SetTarget {
    RenderTargetIdentifier target;
    RenderTargetIdentifier second;  // None: one target
};
struct ClearTarget {
    bool depth, color;
    Color value;
    float depthValue;
};
struct DrawRenderer {
    Ref<Renderer> renderer;
    std::shared_ptr<Material> material;
    int subMesh, pass;
    // Vertex indices of the triangles to draw instead of the whole sub-mesh; null draws it all.
    std::shared_ptr<const std::vector<std::uint32_t>> triangles;
};
struct DrawMesh {
    std::shared_ptr<Mesh> mesh;
    Matrix4x4 matrix;
    std::shared_ptr<Material> material;
    int subMesh, pass;
    MaterialPropertyBlock block;
};
struct Blit {
    RenderTargetIdentifier source, dest;
    std::shared_ptr<Material> material;
    int pass;
    Vector4 region{0.0f, 0.0f, 1.0f, 1.0f};
};
struct SetGlobal {
    int id;
    PropertyType type;
    std::vector<float> values;
    RenderTargetIdentifier texture;
};
struct GetTemporary {
    int id;
    RenderTextureDescriptor descriptor;  // negative sizes: the camera's size divided by -size
    FilterMode filter;
};
struct ReleaseTemporary {
    int id;
};
struct SetViewProjection {
    Matrix4x4 view, projection;
};
struct SetScissor {
    bool enabled;
    RectInt rect;
};
struct CopyRect {
    RenderTargetIdentifier source, dest;
    RectInt rect;
};
}  // namespace command

using Command =
    std::variant<command::SetTarget, command::ClearTarget, command::DrawRenderer, command::DrawMesh,
                 command::Blit, command::SetGlobal, command::GetTemporary, command::ReleaseTemporary,
                 command::SetViewProjection, command::SetScissor, command::CopyRect>;

class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = {}) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    void Clear() { _commands.clear(); }
    int CommandCount() const { return static_cast<int>(_commands.size()); }
    const std::vector<Command>& Commands() const { return _commands; }

    void SetRenderTarget(const RenderTargetIdentifier& target) {
        _commands.emplace_back(command::SetTarget{target, {}});
    }
    // Two colour render textures of one size at once: fragment output 0 goes to `first`, output 1 to
    // `second`. A clear clears both; a later target of its own (a set target, a blit) ends the pairing.
    void SetRenderTarget(const RenderTargetIdentifier& first, const RenderTargetIdentifier& second) {
        _commands.emplace_back(command::SetTarget{first, second});
    }
    void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth = 1.0f) {
        _commands.emplace_back(command::ClearTarget{clearDepth, clearColor, color, depth});
    }
    // Sub-mesh `subMesh` of the renderer where it is now (its current pose for a skinned one),
    // with its property block; pass -1 draws every pass.
    void DrawRenderer(Renderer& renderer, std::shared_ptr<Material> material, int subMesh = 0, int pass = -1);
    // Only the given triangles (vertex indices, three per triangle, as the sub-mesh's own) of the
    // renderer's current vertices, drawn as sub-mesh `subMesh` would draw them.
    void DrawRendererTriangles(Renderer& renderer, std::shared_ptr<Material> material, int subMesh, int pass,
                               std::shared_ptr<const std::vector<std::uint32_t>> triangles);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int subMesh = 0, int pass = -1, const MaterialPropertyBlock* block = nullptr);
    // Draws `source` over all of `dest` (bound as "_MainTex") with the material (a plain copy
    // without one); `dest` stays the current target.
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
              std::shared_ptr<Material> material = nullptr, int pass = -1) {
        _commands.emplace_back(command::Blit{source, dest, std::move(material), pass});
    }
    // The same over only a part of `dest`, (xMin, yMin, xMax, yMax) in 0..1 of its size, reading the
    // same part of `source`; the rest of `dest` is left alone. Empty or outside: nothing is drawn.
    void BlitRegion(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
                    const Vector4& region, std::shared_ptr<Material> material = nullptr, int pass = -1) {
        _commands.emplace_back(command::Blit{source, dest, std::move(material), pass, region});
    }

    // Later draws, blits and clears touch only texels inside `rect` (of whatever target is bound)
    // until the scissor is turned off; every execution ends with it off.
    void EnableScissorRect(const RectInt& rect) { _commands.emplace_back(command::SetScissor{true, rect}); }
    void DisableScissorRect() { _commands.emplace_back(command::SetScissor{false, {}}); }
    // Copies the texels of `rect` from `source` to the same place in `dest`, exactly; both are
    // render textures of one size and format. The scissor does not apply.
    void CopyTexture(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
                     const RectInt& rect) {
        _commands.emplace_back(command::CopyRect{source, dest, rect});
    }

    void SetGlobalFloat(int id, float value);
    void SetGlobalInt(int id, int value);
    void SetGlobalVector(int id, const Vector4& value);
    void SetGlobalColor(int id, const Color& value) { SetGlobalVector(id, value.ToVector4()); }
    void SetGlobalMatrix(int id, const Matrix4x4& value);
    void SetGlobalFloatArray(int id, std::span<const float> values);
    void SetGlobalVectorArray(int id, std::span<const Vector4> values);
    void SetGlobalTexture(int id, const RenderTargetIdentifier& texture);
    void SetGlobalFloat(std::string_view name, float v) { SetGlobalFloat(Shader::PropertyToID(name), v); }
    void SetGlobalVector(std::string_view name, const Vector4& v) {
        SetGlobalVector(Shader::PropertyToID(name), v);
    }
    void SetGlobalColor(std::string_view name, const Color& v) {
        SetGlobalColor(Shader::PropertyToID(name), v);
    }
    void SetGlobalTexture(std::string_view name, const RenderTargetIdentifier& t) {
        SetGlobalTexture(Shader::PropertyToID(name), t);
    }

    // A pooled render texture under the property id, also set as the global texture of that id.
    // Negative sizes divide the camera's size (-1 full, -2 half).
    void GetTemporaryRT(int id, int width, int height, int depthBuffer = 0,
                        FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default) {
        GetTemporaryRT(id, RenderTextureDescriptor{width, height, format, depthBuffer}, filter);
    }
    void GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor,
                        FilterMode filter = FilterMode::Point) {
        _commands.emplace_back(command::GetTemporary{id, descriptor, filter});
    }
    void ReleaseTemporaryRT(int id) { _commands.emplace_back(command::ReleaseTemporary{id}); }
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
        _commands.emplace_back(command::SetViewProjection{view, projection});
    }

private:
    std::string _name;
    std::vector<Command> _commands;
};

// Reusable command buffers for render passes.
class CommandBufferPool {
public:
    static CommandBuffer& Get(std::string name = {});
    static void Release(CommandBuffer& buffer);
};

}  // namespace daub

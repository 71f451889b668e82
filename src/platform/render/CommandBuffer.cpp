/*
 * Records draws and global shader values as entries appended to a command list, and lends out
 * reusable buffers from a pool. Numeric globals share one form, a float vector tagged with its
 * property type, so arrays and matrices are flattened while recording. Nothing is drawn here;
 * entries keep the order in which they were added. A pooled buffer is taken with Get, filled, and
 * handed back with Release, which empties it.
 */
#include "platform/render/CommandBuffer.h"

#include <cstring>

#include "platform/render/Renderer.h"

namespace daub {

RenderTargetIdentifier::RenderTargetIdentifier(std::string_view propertyName)
    : _kind(Kind::PropertyId), _id(Shader::PropertyToID(propertyName)) {}

void CommandBuffer::DrawRenderer(Renderer& renderer, std::shared_ptr<Material> material, int subMesh,
                                 int pass) {
    // The null at the end is the triangle list, which selects the whole sub-mesh.
    _commands.emplace_back(
        command::DrawRenderer{Ref<Renderer>(renderer), std::move(material), subMesh, pass, nullptr});
}

void CommandBuffer::DrawRendererTriangles(Renderer& renderer, std::shared_ptr<Material> material, int subMesh,
                                          int pass, std::shared_ptr<const std::vector<std::uint32_t>> triangles) {
    _commands.emplace_back(command::DrawRenderer{Ref<Renderer>(renderer), std::move(material), subMesh, pass,
                                                 std::move(triangles)});
}

void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                             std::shared_ptr<Material> material, int subMesh, int pass,
                             const MaterialPropertyBlock* block) {
    // The property block is copied, so the caller may change or destroy its own afterwards; null
    // becomes an empty block.
    _commands.emplace_back(command::DrawMesh{std::move(mesh), matrix, std::move(material), subMesh, pass,
                                             block ? *block : MaterialPropertyBlock{}});
}

void CommandBuffer::SetGlobalFloat(int id, float value) {
    _commands.emplace_back(command::SetGlobal{id, PropertyType::Float, {value}, {}});
}

void CommandBuffer::SetGlobalInt(int id, int value) {
    // Stored as a float, so integers are exact only up to 16777216 in magnitude.
    _commands.emplace_back(command::SetGlobal{id, PropertyType::Int, {static_cast<float>(value)}, {}});
}

void CommandBuffer::SetGlobalVector(int id, const Vector4& value) {
    _commands.emplace_back(
        command::SetGlobal{id, PropertyType::Vector, {value.x, value.y, value.z, value.w}, {}});
}

void CommandBuffer::SetGlobalMatrix(int id, const Matrix4x4& value) {
    std::vector<float> v(16);
    // glm stores matrices column by column, so the first four floats are the first column and a
    // translation lands in floats 12 to 14.
    std::memcpy(v.data(), &value[0][0], sizeof(float) * 16);
    _commands.emplace_back(command::SetGlobal{id, PropertyType::Matrix, std::move(v), {}});
}

void CommandBuffer::SetGlobalFloatArray(int id, std::span<const float> values) {
    _commands.emplace_back(command::SetGlobal{
        id, PropertyType::FloatArray, std::vector<float>(values.begin(), values.end()), {}});
}

void CommandBuffer::SetGlobalVectorArray(int id, std::span<const Vector4> values) {
    std::vector<float> v(values.size() * 4);
    // Indexing element 0 of an empty span is undefined, so an empty array skips the copy and
    // records no values.
    if (!values.empty())
        std::memcpy(v.data(), &values[0][0], v.size() * sizeof(float));
    _commands.emplace_back(command::SetGlobal{id, PropertyType::VectorArray, std::move(v), {}});
}

void CommandBuffer::SetGlobalTexture(int id, const RenderTargetIdentifier& texture) {
    _commands.emplace_back(command::SetGlobal{id, PropertyType::Texture, {}, texture});
}

namespace {
struct Pooled {
    // Held by pointer so that a buffer stays at its address when the vector grows, which keeps
    // references returned by Get valid.
    std::unique_ptr<CommandBuffer> buffer;
    bool inUse;
};
std::vector<Pooled>& BufferPool() {
    static std::vector<Pooled> pool;
    return pool;
}
}  // namespace

CommandBuffer& CommandBufferPool::Get(std::string name) {
    for (Pooled& p : BufferPool())
        if (!p.inUse) {
            p.inUse = true;
            p.buffer->Clear();
            p.buffer->SetName(std::move(name));
            return *p.buffer;
        }
    BufferPool().push_back({std::make_unique<CommandBuffer>(std::move(name)), true});
    return *BufferPool().back().buffer;
}

void CommandBufferPool::Release(CommandBuffer& buffer) {
    for (Pooled& p : BufferPool())
        if (p.buffer.get() == &buffer) {
            // Clearing now, not at the next Get, drops the shared materials and meshes the
            // commands held. A buffer that is not from the pool matches nothing and is left as it
            // is.
            p.buffer->Clear();
            p.inUse = false;
        }
}

}  // namespace daub

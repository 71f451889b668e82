/*
 * Feeds shader uniforms from property sheets and issues the device draws. The three Draw...Now
 * functions prepare geometry and a sheet of per-draw values, then DrawPasses calls SubmitDraw for
 * one pass or for all of them. SubmitDraw walks the program's uniform bindings, points each at a
 * stored value or at a converted copy in scratch memory, and makes one device call. Scratch
 * memory, per-draw sheets and blit quads are statics reused between draws, so one draw must finish
 * before the next starts. No framebuffer is bound here; callers do that first.
 */
#include "platform/render/DrawSubmit.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/ArrayTextures.h"
#include "platform/render/GpuHandle.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture2D.h"

namespace daub {

namespace {

// Floats taken by one array element of the uniform. Types not listed, samplers among them, count
// as one.
int FloatsPer(GpuUniformType t) {
    switch (t) {
        case GpuUniformType::Vec2:
            return 2;
        case GpuUniformType::Vec3:
            return 3;
        case GpuUniformType::Vec4:
            return 4;
        case GpuUniformType::Mat3:
            return 9;
        case GpuUniformType::Mat4:
            return 16;
        default:
            return 1;
    }
}

// Floats per element on the property side, the counterpart of FloatsPer. Textures give 0, and
// since Convert divides by this value, texture entries must never reach it.
int StridePer(PropertyType t) {
    switch (t) {
        case PropertyType::Vector:
        case PropertyType::VectorArray:
            return 4;
        case PropertyType::Matrix:
        case PropertyType::MatrixArray:
            return 16;
        case PropertyType::Texture:
            return 0;
        default:
            return 1;
    }
}

// Returns the nearest entry of the wanted kind. An entry of the other kind, or a texture entry
// holding null, does not end the search: a null texture in the block still lets the material's
// texture through. The result belongs to its sheet, so the sheets must stay unchanged until the
// draw is issued.
const PropertySheet::Entry* Lookup(const DrawRequest& r, int id, bool texture) {
    const PropertySheet* sheets[] = {r.perDraw, r.block, r.material ? &r.material->Sheet() : nullptr,
                                     &Shader::Globals()};
    for (const PropertySheet* sheet : sheets) {
        if (!sheet)
            continue;
        const PropertySheet::Entry* e = sheet->Find(id);
        if (e && (e->type == PropertyType::Texture) == texture && (!texture || e->texture))
            return e;
    }
    return nullptr;
}

// The nearest sheet's texture of the id, or the data texture of its array of the id.
std::shared_ptr<Texture> LookupTexture(const DrawRequest& r, int id) {
    const PropertySheet* sheets[] = {r.perDraw, r.block, r.material ? &r.material->Sheet() : nullptr,
                                     &Shader::Globals()};
    for (const PropertySheet* sheet : sheets) {
        const PropertySheet::Entry* e = sheet ? sheet->Find(id) : nullptr;
        if (!e)
            continue;
        if (e->type == PropertyType::Texture && e->texture)
            return e->texture;
        // An entry that yields no texture here is passed over too, and the search goes on in the
        // next sheet.
        if (auto data = ArrayDataTexture(*e))
            return data;
    }
    return nullptr;
}

// Reshapes an entry into the uniform's layout. The output must hold arraySize elements and be
// zeroed beforehand, since whatever the entry does not cover is left untouched.
void Convert(const PropertySheet::Entry& e, GpuUniformType type, int arraySize, float* out) {
    const int per = FloatsPer(type), stride = StridePer(e.type);
    // The shorter side decides: 10 floats of a vector array hold 2 whole vectors, so a uniform
    // array of 8 gets 2 elements and keeps 6 at zero.
    const int elements = std::min(static_cast<int>(e.values.size()) / stride, arraySize);
    for (int i = 0; i < elements; ++i) {
        const float* src = &e.values[static_cast<std::size_t>(i * stride)];
        float* dst = out + i * per;
        // Takes the upper-left 3x3 of a 4x4 matrix. Source columns are 4 floats apart and target
        // columns 3, so a straight copy of 9 floats would shift everything after the first column.
        if (type == GpuUniformType::Mat3 && stride == 16) {
            for (int c = 0; c < 3; ++c)
                for (int row = 0; row < 3; ++row)
                    dst[c * 3 + row] = src[c * 4 + row];
        } else {
            // Extra components are dropped and lacking ones stay zero: a Vec3 takes x, y, z of a
            // vector, and a Vec4 fed from a single float gets only its x.
            std::copy(src, src + std::min(per, stride), dst);
        }
    }
}

// Value for a uniform that no sheet sets. It expects zeroed output: matrices only get their
// diagonal written, at indices 0, 5, 10, 15 for a 4x4, and a uniform without a declaration stays
// zero.
void Fallback(const ShaderPropertyDecl* decl, GpuUniformType type, float* out) {
    if (type == GpuUniformType::Mat4 || type == GpuUniformType::Mat3) {
        const int n = type == GpuUniformType::Mat4 ? 4 : 3;
        for (int i = 0; i < n; ++i)
            out[i * n + i] = 1.0f;
        return;
    }
    if (decl)
        for (int i = 0; i < std::min(FloatsPer(type), 4); ++i)
            out[i] = decl->value[i];
}

// Working memory of one SubmitDraw. The values refer to floats by offset while these are being
// gathered, because growing the vector can move its storage.
struct Scratch {
    std::vector<float> floats;
    std::vector<GpuUniformValue> values;
    std::vector<std::ptrdiff_t> offsets;  // into floats, or -1 when the value points at its entry
    std::vector<GpuId> textures;
};

// Appends n zeroed floats and returns where they start. Convert and Fallback depend on the zeros.
// A pointer into floats taken earlier may be invalid after this call.
std::ptrdiff_t Reserve(Scratch& s, std::size_t n) {
    const auto at = static_cast<std::ptrdiff_t>(s.floats.size());
    s.floats.resize(s.floats.size() + n, 0.0f);
    return at;
}

void Put(Scratch& s, const Vector4& v, std::ptrdiff_t at, int n) {
    for (int i = 0; i < n; ++i)
        s.floats[static_cast<std::size_t>(at + i)] = v[i];
}

const Material& BlitCopyMaterial() {
    static const Material material(BlitCopyShader());
    return material;
}

Mesh& BlitQuad() {
    // Never deleted, so no mesh destructor runs during static teardown at exit.
    static Mesh* quad = [] {
        auto* m = new Mesh();
        m->SetName("Blit quad");
        m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        m->SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);  // clockwise on screen, like every front face
        return m;
    }();
    return *quad;
}

// The blit quad over part of the target; rebuilt only when the part changes.
Mesh& BlitRegionQuad(const Vector4& r) {
    static Mesh* quad = [] {
        auto* m = new Mesh();
        m->SetName("Blit region quad");
        return m;
    }();
    // Regions arrive clamped to 0..1, so -1 matches none of them and the first call always builds
    // the mesh.
    static Vector4 last(-1.0f);
    if (r != last) {
        last = r;
        // Maps 0..1 to clip space -1..1. The right half, (0.5, 0, 1, 1), gives corners (0, -1) and
        // (1, 1), while the texture coordinates keep the 0..1 values and so pick the same part of
        // the source.
        const Vector2 lo(r.x * 2.0f - 1.0f, r.y * 2.0f - 1.0f), hi(r.z * 2.0f - 1.0f, r.w * 2.0f - 1.0f);
        quad->SetVertices({{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}});
        quad->SetUVs(0, {{r.x, r.y}, {r.x, r.w}, {r.z, r.w}, {r.z, r.y}});
        quad->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    }
    return *quad;
}

}  // namespace

// Creates a 1x1 texture on the first request for a name and keeps it for later ones. A name that
// is not "black", "gray" or "clear" yields white, cached under that name.
std::shared_ptr<Texture> DefaultTexture(const std::string& name) {
    static std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures;
    auto it = textures.find(name);
    if (it != textures.end())
        return it->second;
    Color c = Color::White();
    if (name == "black")
        c = Color::Black();
    else if (name == "gray")
        c = Color(0.5f, 0.5f, 0.5f, 0.5f);
    else if (name == "clear")
        c = Color::Clear();
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->SetPixel(0, 0, c);
    texture->SetName(name);
    textures.emplace(name, texture);
    return texture;
}

bool SubmitDraw(const DrawRequest& r) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || !r.geometry)
        return false;
    // Counts as success, so callers behave the same with a device that draws nothing.
    if (device->IsNull())
        return true;
    const Shader& shader = r.material ? r.material->DrawShader() : *Shader::ErrorShader();
    // Negative passes are refused too; expanding -1 into all passes is the job of DrawPasses.
    if (r.pass < 0 || r.pass >= shader.PassCount())
        return false;
    const ShaderPass& pass = shader.Pass(r.pass);
    // A program that cannot be made ready is replaced by the error shader's first pass, with the
    // same geometry and sheets. If the failing shader is the error shader itself the draw is given
    // up, which stops the recursion.
    if (!pass.program->Ensure()) {
        if (&shader == Shader::ErrorShader().get())
            return false;
        DrawRequest error = r;
        error.material = nullptr;
        error.pass = 0;
        return SubmitDraw(error);
    }

    // Static so that its capacity carries over from draw to draw; clear() keeps the allocation.
    // The recursive call above returns before this point, so the two never share it.
    static Scratch s;
    s.floats.clear();
    s.values.clear();
    s.offsets.clear();
    s.textures.clear();
    for (const UniformBinding& b : pass.program->Bindings()) {
        GpuUniformValue v;
        v.location = b.info.location;
        v.type = b.info.type;
        v.count = b.info.arraySize;
        std::ptrdiff_t offset = -1;
        const std::size_t size =
            static_cast<std::size_t>(FloatsPer(v.type)) * static_cast<std::size_t>(v.count);
        switch (b.kind) {
            case UniformBinding::Kind::Texture: {
                std::shared_ptr<Texture> texture;
                texture = LookupTexture(r, b.propertyId);
                if (!texture) {
                    const ShaderPropertyDecl* decl = shader.FindProperty(b.propertyId);
                    texture = DefaultTexture(decl ? decl->texture : "white");
                }
                // A texture without a GPU id is replaced by white, so the sampler is not given id
                // 0 from it.
                GpuId id = texture->GpuTexture();
                if (id == 0)
                    id = DefaultTexture("white")->GpuTexture();
                offset = Reserve(s, 1);
                // A sampler's value is its index in the texture list, stored as a float like the
                // other scratch values: the third texture added gets 2.
                s.floats[static_cast<std::size_t>(offset)] = static_cast<float>(s.textures.size());
                s.textures.push_back(id);
                v.count = 1;
                break;
            }
            case UniformBinding::Kind::TexelSize:
            case UniformBinding::Kind::ScaleOffset:
                // A vector set explicitly under this id takes precedence over the computed value.
                if (const auto* e = Lookup(r, b.propertyId, false); e && e->type == PropertyType::Vector) {
                    offset = Reserve(s, size);
                    Convert(*e, v.type, v.count, &s.floats[static_cast<std::size_t>(offset)]);
                } else {
                    // Scale 1 and offset 0, which leaves texture coordinates unchanged. A texel
                    // size instead comes from the texture in use, or is all ones when none is set.
                    Vector4 value(1.0f, 1.0f, 0.0f, 0.0f);
                    if (b.kind == UniformBinding::Kind::TexelSize) {
                        const auto* t = Lookup(r, b.textureId, true);
                        value = t ? t->texture->TexelSize() : Vector4(1.0f);
                    }
                    offset = Reserve(s, size);
                    Put(s, value, offset, std::min(FloatsPer(v.type), 4));
                }
                break;
            case UniformBinding::Kind::Value: {
                const auto* e = Lookup(r, b.propertyId, false);
                const int stride = e ? StridePer(e->type) : 0;
                // Points straight at the entry when the layouts match and it holds enough floats,
                // saving a copy. A Vec4 array of 4 needs 16 floats; an entry with only 8 takes the
                // other branch, where the rest is zero-filled instead of being read past its end.
                if (e && stride == FloatsPer(v.type) && e->values.size() >= size) {
                    v.data = e->values.data();
                } else {
                    offset = Reserve(s, size);
                    float* out = &s.floats[static_cast<std::size_t>(offset)];
                    if (e)
                        Convert(*e, v.type, v.count, out);
                    else
                        Fallback(shader.FindProperty(b.propertyId), v.type, out);
                }
                break;
            }
        }
        s.values.push_back(v);
        s.offsets.push_back(offset);
    }
    // Offsets become pointers only now, when floats can no longer grow and move. An offset of -1
    // marks a value that already points at its entry.
    for (std::size_t i = 0; i < s.values.size(); ++i)
        if (s.offsets[i] >= 0)
            s.values[i].data = s.floats.data() + s.offsets[i];

    GpuDrawCall call;
    call.program = pass.program->Program();
    call.state = pass.state;
    call.geometry = *r.geometry;
    // The call borrows scratch memory that the next SubmitDraw overwrites, so these pointers hold
    // only for this draw.
    call.uniforms = s.values.data();
    call.uniformCount = static_cast<int>(s.values.size());
    call.textures = s.textures.data();
    call.textureCount = static_cast<int>(s.textures.size());
    device->Draw(call);
    return true;
}

namespace {

struct ObjectIds {
    int objectToWorld = Shader::PropertyToID("_ObjectToWorld");
    int worldToObject = Shader::PropertyToID("_WorldToObject");
    int matrixV = Shader::PropertyToID("_MatrixV");
    int matrixP = Shader::PropertyToID("_MatrixP");
    int matrixVP = Shader::PropertyToID("_MatrixVP");
    int mainTex = Shader::PropertyToID("_MainTex");
};
// Ids are looked up on the first draw that needs them and then kept, rather than by name for each
// draw.
const ObjectIds& Ids() {
    static const ObjectIds ids;
    return ids;
}

// Draws one pass, or all of them in order when pass is negative. Results are ignored, so a pass
// that fails does not hold back those after it.
void DrawPasses(const GpuGeometry& geometry, const Material* material, int pass, const PropertySheet* block,
                const PropertySheet& perDraw) {
    const Shader& shader = material ? material->DrawShader() : *Shader::ErrorShader();
    DrawRequest r{&geometry, material, pass, block, &perDraw};
    if (pass >= 0) {
        SubmitDraw(r);
        return;
    }
    for (int p = 0; p < shader.PassCount(); ++p) {
        r.pass = p;
        SubmitDraw(r);
    }
}

}  // namespace

void DrawRendererNow(Renderer& renderer, const Material* material, int subMesh, int pass,
                     const RenderView& view, const std::vector<std::uint32_t>* triangles) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device || device->IsNull())
        return;  // no deformation work for draws nobody sees
    GpuGeometry geometry;
    Matrix4x4 model(1.0f);
    // Supplies the geometry and the model matrix for this view; false means there is nothing to
    // draw.
    if (!renderer.PrepareDraw(view, subMesh, geometry, model))
        return;
    // Null keeps the sub-mesh's own triangles, while an empty list means that none are left to
    // draw.
    if (triangles) {
        if (triangles->empty())
            return;
        // One scratch index buffer for every partial draw; GL keeps earlier draws' contents.
        static GpuHandle* scratch = new GpuHandle(GpuKind::Buffer);
        const std::size_t bytes = triangles->size() * sizeof(std::uint32_t);
        if (scratch->Get() == 0)
            scratch->Reset(device->CreateBuffer(GpuBufferKind::Index, bytes, triangles->data(), true));
        else
            device->UpdateBuffer(scratch->Get(), GpuBufferKind::Index, bytes, triangles->data());
        // Only the indices are swapped; the vertex data stays the renderer's. The start is 0
        // because the scratch buffer holds just this list.
        geometry.indexBuffer = scratch->Get();
        geometry.indexStart = 0;
        geometry.indexCount = static_cast<int>(triangles->size());
    }
    // Reused between calls; both matrices are overwritten each time, so nothing carries over from
    // the previous object.
    static PropertySheet perDraw;
    perDraw.SetMatrix(Ids().objectToWorld, model);
    perDraw.SetMatrix(Ids().worldToObject, glm::inverse(model));
    DrawPasses(geometry, material, pass, renderer.PropertyBlockSheet(), perDraw);
}

void DrawMeshNow(Mesh& mesh, const Matrix4x4& matrix, const Material* material, int subMesh, int pass,
                 const PropertySheet* block) {
    GpuGeometry geometry;
    if (!mesh.Geometry(subMesh, geometry))
        return;
    // Only the object matrices are set here. View and projection ids are left to the sheets
    // searched after this one.
    static PropertySheet perDraw;
    perDraw.SetMatrix(Ids().objectToWorld, matrix);
    perDraw.SetMatrix(Ids().worldToObject, glm::inverse(matrix));
    DrawPasses(geometry, material, pass, block, perDraw);
}

void DrawBlitNow(const std::shared_ptr<Texture>& source, const Material* material, int pass,
                 const Vector4& region) {
    const Vector4 r = glm::clamp(region, Vector4(0.0f), Vector4(1.0f));
    // An empty or inverted region draws nothing, for example (0.5, 0, 0.5, 1), which has no width.
    if (!(r.z > r.x && r.w > r.y))
        return;
    // The full target has its own fixed quad, so such blits leave the region quad and its
    // remembered region alone.
    const bool whole = r == Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    GpuGeometry geometry;
    if (!(whole ? BlitQuad() : BlitRegionQuad(r)).Geometry(0, geometry))
        return;
    static PropertySheet perDraw;
    const Matrix4x4 identity(1.0f);
    // The quad's corners are already in clip space. Identity in the per-draw sheet, which is
    // searched first, hides the camera matrices that may be set globally.
    for (int id : {Ids().objectToWorld, Ids().worldToObject, Ids().matrixV, Ids().matrixP, Ids().matrixVP})
        perDraw.SetMatrix(id, identity);
    // Being per-draw, the source also overrides a main texture set on the material. A null source
    // reads as black.
    perDraw.SetTexture(Ids().mainTex, source ? source : DefaultTexture("black"));
    // The copy material has to be filled in here, because DrawPasses would take null to mean the
    // error shader.
    DrawPasses(geometry, material ? material : &BlitCopyMaterial(), pass, nullptr, perDraw);
    perDraw.SetTexture(Ids().mainTex, nullptr);  // no reference kept past the draw
}

}  // namespace daub

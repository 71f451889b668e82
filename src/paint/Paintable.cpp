/*
 * Owns the paint textures of one object and the flags that tell what each of them currently holds.
 * Start calls Prepare, which sizes the per-material lists and then either makes the textures at
 * once or shows a shared blank until CreateTextures is called for a material. OnDisable releases
 * the textures and clears the flags, and the next OnEnable prepares again. The lists and flags are
 * parallel, indexed by material, and Resize keeps their lengths equal. The drawing itself is left
 * to PaintingManager, which is handed the object at the end of Prepare.
 */
#include "paint/Paintable.h"

#include "paint/PaintingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

namespace daub {

namespace {

// What a fresh extend texture holds, shown by every material that has not been hit yet.
std::shared_ptr<Texture> BlankPaint() {
    // Built on the first call and shared by all Paintables from then on. It must stay clear, since
    // a change would show on every material that still uses it.
    static const std::shared_ptr<Texture2D> blank = [] {
        auto texture = std::make_shared<Texture2D>(1, 1);
        texture->SetPixel(0, 0, Color::Clear());
        texture->Apply();
        texture->SetName("No paint");
        return texture;
    }();
    return blank;
}

std::shared_ptr<RenderTexture> MakeTarget(const std::string& name) {
    auto texture = std::make_shared<RenderTexture>(Paintable::TEXTURE_SIZE, Paintable::TEXTURE_SIZE, 0);
    texture->SetFilter(FilterMode::Bilinear);
    texture->SetName(name);
    texture->Create();
    return texture;
}

}  // namespace

// The property ID is looked up once here and reused for every later material access.
Paintable::Paintable() : maskTextureID(Shader::PropertyToID("_MaskTexture")) {}

int Paintable::MaterialsAmount() const {
    const Renderer* renderer = _renderer.Get();
    return renderer ? renderer->MaterialCount() : 0;
}

void Paintable::Start() {
    Prepare();
}

// Does nothing until a disable has released the textures; the first preparation is left to Start.
void Paintable::OnEnable() {
    // Textures released by a disable are made and prepared again, blank.
    if (*_released) {
        *_released = false;
        Prepare();
    }
}

// Release frees the contents, but the texture objects stay in the lists until Prepare drops or
// replaces them.
void Paintable::OnDisable() {
    if (!*_started)
        return;
    const int n = MaterialsAmount();
    for (int i = 0; i < n; ++i)
        for (auto* list : {&*_maskRenderTextures, &*_uvIslandsRenderTextures, &*_extendIslandsRenderTextures,
                           &*_supportTextures})
            if (auto texture = At(*list, i))
                texture->Release();
    // The released textures no longer hold islands or steps, so the flags must fall with them.
    _islandsReady->assign(_islandsReady->size(), false);
    _nearestReady->assign(_nearestReady->size(), false);
    _supportBehind->assign(_supportBehind->size(), false);
    *_released = true;
}

void Paintable::Prepare() {
    // Without one set, the object's own renderer.
    if (!_renderer)
        _renderer = GetComponent<Renderer>();
    PaintingManager* manager = PaintingManager::Instance();
    Renderer* renderer = _renderer.Get();
    if (!manager || !renderer) {
        // A missing manager is named first, even if the renderer is missing too. Either way
        // Prepare stops before it touches the lists or the materials.
        ReportOnce(manager
                       ? "Paintable «" + GetGameObject().Name() + "»: не задан рендерер, окраска невозможна."
                       : "На сцене нет PaintingManager: объект «" + GetGameObject().Name() +
                             "» не будет окрашен.");
        return;
    }
    const int n = MaterialsAmount();
    // Also clears every ready flag, so islands have to be drawn again after each Prepare.
    Resize(n);
    for (int i = 0; i < n; ++i) {
        if (manager->LiteralPasses()) {
            CreateTextures(i);
        } else {
            // Made on the first hit; until then the blank that a new texture would show.
            for (auto* list : {&*_maskRenderTextures, &*_uvIslandsRenderTextures,
                               &*_extendIslandsRenderTextures, &*_supportTextures})
                (*list)[static_cast<std::size_t>(i)].reset();
            // Also replaces the released extend texture that the material may still show from
            // before a disable.
            renderer->GetMaterial(i).SetTexture(maskTextureID, BlankPaint());
        }
    }
    *_started = true;
    // Called last, when the lists have n entries and `_started` is set, so IsPrepared can already
    // be true during the call.
    manager->InitTextures(*this, n);
}

// Textures at indices that remain are kept, but all flags are cleared, even for those.
// `_borderTiles` is left alone, because BorderTiles grows it by itself.
void Paintable::Resize(int n) {
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    _maskRenderTextures->resize(size);
    _uvIslandsRenderTextures->resize(size);
    _extendIslandsRenderTextures->resize(size);
    _supportTextures->resize(size);
    _islandsReady->assign(size, false);
    _nearestReady->assign(size, false);
    _supportBehind->assign(size, false);
}

// Replaces whatever textures the material had with new ones and resets its flags to match.
void Paintable::CreateTextures(int index, bool support) {
    Renderer* renderer = _renderer.Get();
    if (!renderer || index < 0 || index >= MaterialsAmount())
        return;
    // The renderer may have gained materials since Prepare. Growing the lists clears the flags of
    // the other materials too, so their islands count as not drawn.
    if (index >= static_cast<int>(_maskRenderTextures->size()))
        Resize(MaterialsAmount());
    const auto i = static_cast<std::size_t>(index);
    const std::string name = GetGameObject().Name() + " " + std::to_string(index);
    (*_maskRenderTextures)[i] = MakeTarget(name + " mask");
    (*_extendIslandsRenderTextures)[i] = MakeTarget(name + " extend");
    (*_uvIslandsRenderTextures)[i] = MakeTarget(name + " UV islands");
    (*_supportTextures)[i] = support ? MakeTarget(name + " support") : nullptr;
    (*_islandsReady)[i] = false;
    (*_nearestReady)[i] = false;
    (*_supportBehind)[i] = !support;
    // The material shows the extend texture, not the mask, so paint in the mask becomes visible
    // only once it reaches the extend texture.
    renderer->GetMaterial(index).SetTexture(maskTextureID, (*_extendIslandsRenderTextures)[i]);
}

// An existing support texture is kept, so repeated calls change nothing.
void Paintable::CreateSupport(int index) {
    if (index < 0 || index >= static_cast<int>(_supportTextures->size()) || GetSupport(index))
        return;
    (*_supportTextures)[static_cast<std::size_t>(index)] =
        MakeTarget(GetGameObject().Name() + " " + std::to_string(index) + " support");
    // The new texture does not hold the mask's paint yet, so it stays marked as behind until
    // MarkSupportBehind clears the flag.
    MarkSupportBehind(index, true);
}

bool Paintable::IslandsReady(int index) const {
    return index >= 0 && index < static_cast<int>(_islandsReady->size()) &&
           (*_islandsReady)[static_cast<std::size_t>(index)];
}

// The nearest-island step lives in the same texture as the islands, so losing the islands loses
// the step as well. Marking the islands ready does not mark the step ready.
void Paintable::MarkIslandsReady(int index, bool ready) {
    if (index >= 0 && index < static_cast<int>(_islandsReady->size()))
        (*_islandsReady)[static_cast<std::size_t>(index)] = ready;
    if (!ready)
        MarkNearestReady(index, false);
}

// Grows on demand, and a negative index uses entry 0. A later call with a higher index may move
// the entries, so the returned reference should not be kept across calls.
std::vector<std::uint8_t>& Paintable::BorderTiles(int index) {
    const auto i = static_cast<std::size_t>(std::max(index, 0));
    if (_borderTiles->size() <= i)
        _borderTiles->resize(i + 1);
    return (*_borderTiles)[i];
}

bool Paintable::SupportBehind(int index) const {
    return index >= 0 && index < static_cast<int>(_supportBehind->size()) &&
           (*_supportBehind)[static_cast<std::size_t>(index)];
}

// An index out of range is ignored, as in the other Mark methods.
void Paintable::MarkSupportBehind(int index, bool behind) {
    if (index >= 0 && index < static_cast<int>(_supportBehind->size()))
        (*_supportBehind)[static_cast<std::size_t>(index)] = behind;
}

bool Paintable::NearestReady(int index) const {
    return index >= 0 && index < static_cast<int>(_nearestReady->size()) &&
           (*_nearestReady)[static_cast<std::size_t>(index)];
}

// Changes this flag alone, whereas MarkIslandsReady with false clears both.
void Paintable::MarkNearestReady(int index, bool ready) {
    if (index >= 0 && index < static_cast<int>(_nearestReady->size()))
        (*_nearestReady)[static_cast<std::size_t>(index)] = ready;
}

// Asks the material itself and not the lists, so it also answers before the first hit, when the
// lists hold no textures.
std::shared_ptr<Texture> Paintable::ShownTexture(int index) const {
    Renderer* renderer = _renderer.Get();
    if (!renderer || index < 0 || index >= renderer->MaterialCount())
        return nullptr;
    return renderer->GetMaterial(index).GetTexture(maskTextureID);
}

// One flag serves all messages, so after the first report a different message is dropped too. A
// disable does not reset it.
void Paintable::ReportOnce(const std::string& message) {
    if (*_reported)
        return;
    *_reported = true;
    Log::Error(message);
}

}  // namespace daub

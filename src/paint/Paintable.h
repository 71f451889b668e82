#pragma once
// An object whose surface keeps paint in texture space: per material a mask, a UV-island, an extend
// and a support texture of TEXTURE_SIZE texels square. Material i shows its extend texture as
// "_MaskTexture". With the manager's default passes the textures are made on the first hit; until
// then every material shows one shared blank texture, which is what a fresh extend texture holds.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace daub {

class Paintable : public Behaviour {
public:
    static constexpr int TEXTURE_SIZE = 1024;

    Paintable();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The renderer's material count, asked on every read.
    int MaterialsAmount() const;
    float ExtendsIslandOffset() const { return _extendsIslandOffset; }
    // Null before the material's textures exist (or for an index out of range).
    std::shared_ptr<RenderTexture> GetMask(int index) const { return At(*_maskRenderTextures, index); }
    std::shared_ptr<RenderTexture> GetUVIslands(int index) const {
        return At(*_uvIslandsRenderTextures, index);
    }
    std::shared_ptr<RenderTexture> GetExtend(int index) const {
        return At(*_extendIslandsRenderTextures, index);
    }
    std::shared_ptr<RenderTexture> GetSupport(int index) const { return At(*_supportTextures, index); }
    Renderer* GetRenderer() const { return _renderer.Get(); }

    // Start-up has run and the object has not been disabled since without preparing again.
    bool IsPrepared() const { return *_started && IsActiveAndEnabled(); }
    // Whether the UV islands of material `index` have been drawn into its UV-island texture.
    bool IslandsReady(int index) const;
    // Whether that texture also holds, outside the islands, the step to the island texel the extension
    // takes (what the default passes read).
    bool NearestReady(int index) const;
    // The texture material `index` shows now (its extend texture or the shared blank one).
    std::shared_ptr<Texture> ShownTexture(int index) const;

    // The manager's side: makes the textures of material `index` (blank) and shows the extend one; without
    // `support` the support texture waits for CreateSupport (and reads as behind until then).
    void CreateTextures(int index, bool support = true);
    void CreateSupport(int index);
    void MarkIslandsReady(int index, bool ready);
    void MarkNearestReady(int index, bool ready);
    // Whether the support texture lags the mask (or is not made yet): passes that read the mask itself leave
    // it behind until a pass that reads the support needs it.
    bool SupportBehind(int index) const;
    void MarkSupportBehind(int index, bool behind);
    // The manager's per-material tiles near the islands' borders, kept with the nearest-island step.
    std::vector<std::uint8_t>& BorderTiles(int index);
    // Logs `message` the first time only.
    void ReportOnce(const std::string& message);

    Ref<Renderer> _renderer;
    float _extendsIslandOffset = 1.0f;
    int maskTextureID;

private:
    static std::shared_ptr<RenderTexture> At(const std::vector<std::shared_ptr<RenderTexture>>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
    }
    void Prepare();
    void Resize(int n);

    Runtime<std::vector<std::shared_ptr<RenderTexture>>> _maskRenderTextures;
    Runtime<std::vector<std::shared_ptr<RenderTexture>>> _uvIslandsRenderTextures;
    Runtime<std::vector<std::shared_ptr<RenderTexture>>> _extendIslandsRenderTextures;
    Runtime<std::vector<std::shared_ptr<RenderTexture>>> _supportTextures;
    Runtime<std::vector<bool>> _islandsReady;
    Runtime<std::vector<bool>> _nearestReady;
    Runtime<std::vector<bool>> _supportBehind;
    Runtime<std::vector<std::vector<std::uint8_t>>> _borderTiles;
    Runtime<bool> _started;
    Runtime<bool> _released;
    Runtime<bool> _reported;
};

// On a bone collider of a character: names the Paintable of the character's mesh.
class PaintableBone : public Behaviour {
public:
    Paintable* MainPaintable() const { return _mainPaintable.Get(); }
    Ref<Paintable> _mainPaintable;
};

}  // namespace daub

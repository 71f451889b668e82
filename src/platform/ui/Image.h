#pragma once
// A widget that fills its rectangle with a sprite tinted by its colour, or with the plain colour when it
// has no sprite. Sliced images keep the sprite's nine-slice borders at their size (buttons that
// stretch without stretching their rounded corners).
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace daub {

class ComponentRegistry;

enum class ImageType { Simple, Sliced };

class Image final : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    // Sliced: whether the middle part is drawn.
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill) { _fillCenter = fill; }
    // Simple: the sprite keeps its proportions inside the rectangle, placed by the pivot.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
    // Sizes the rectangle to the sprite's own size.
    void SetNativeSize();

    void PopulateMesh(UiMesh& mesh) override;
    UiTextureSource TextureSource() const override;

protected:
    void MeshInputs(UiMeshKey& key) const override;

private:
    friend void RegisterUiComponents(ComponentRegistry& registry);
    void AddSimple(UiMesh& mesh, const UiRect& rect) const;
    void AddSliced(UiMesh& mesh, const UiRect& rect) const;

    std::shared_ptr<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    bool _fillCenter = true;
    bool _preserveAspect = false;
};

}  // namespace daub

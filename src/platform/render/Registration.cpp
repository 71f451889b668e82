/*
 * Tells the component registry which names content may use for rendering and what each one stands
 * for. Enumerations map text to values, assets map a kind and key to a loader, and components map
 * field names to getters and setters or to plain members. The three renderer types share their
 * common fields through RendererFields, then add their own. The quoted names are what content
 * refers to, so changing one affects existing content even if the C++ name stays.
 */
#include "platform/render/Registration.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/RenderPass.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"

namespace daub {

namespace {

// The builder is a temporary of the caller's full expression, which may go on chaining.
template <class R>
TypeBuilder<R, ComponentType>& RendererFields(TypeBuilder<R, ComponentType>&& builder) {
    // R is the concrete renderer type, so one template serves all three. Property returns a
    // reference into the caller's temporary builder, so the result must be used within the same
    // statement and not stored.
    return builder.Property("_materials", &R::SharedMaterials, &R::SetSharedMaterials)
        .Property("_sortingOrder", &R::SortingOrder, &R::SetSortingOrder);
}

}  // namespace

// Values go through the setters where a setter does more than store; the bones are references, which
// only plain fields can hold.
void RegisterRenderComponents(ComponentRegistry& registry) {
    // The text is independent of the enumerator: a renamed enumerator can keep its old text, and a
    // new one cannot be named in content until it is listed here.
    registry.AddEnum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                            {"Depth", CameraClearFlags::Depth},
                                                            {"Nothing", CameraClearFlags::Nothing}});
    registry.AddEnum<DepthTextureMode>(
        "DepthTextureMode", {{"None", DepthTextureMode::None}, {"Depth", DepthTextureMode::Depth}});
    // Render features are made by the components that own them; their settings name the pass event.
    registry.AddEnum<RenderPassEvent>("RenderPassEvent",
                                      {{"BeforeOpaque", RenderPassEvent::BeforeOpaque},
                                       {"AfterOpaque", RenderPassEvent::AfterOpaque},
                                       {"AfterCameraDepth", RenderPassEvent::AfterCameraDepth},
                                       {"BeforeTransparent", RenderPassEvent::BeforeTransparent},
                                       {"AfterTransparent", RenderPassEvent::AfterTransparent},
                                       {"BeforeUI", RenderPassEvent::BeforeUI}});

    // The key is handed to the loader as a path, and the loader receives the error string to fill
    // in. The result is shared as const, since several users may get the same material.
    registry.AddAsset<Material>(
        "material", AssetNaming::Path, [](const AssetRequest& request, std::string& error) {
            return std::shared_ptr<const Material>(MaterialFile::Load(request.key, error));
        });
    // Works like the material entry: the key goes to the loader together with the error string.
    registry.AddAsset<Texture2D>(
        "texture", AssetNaming::Path, [](const AssetRequest& request, std::string& error) {
            return std::shared_ptr<const Texture2D>(Texture2D::LoadContent(request.key, error));
        });
    // Shaders are looked up by name instead of being loaded from a path.
    registry.AddAsset<Shader>("shader", AssetNaming::Name,
                              [](const AssetRequest& request, std::string& error) {
                                  auto shader = Shader::Find(request.key);
                                  // Find takes no error string, so the message is written here; a
                                  // key of "Glow" gives "no shader named 'Glow'". The null pointer
                                  // is still returned.
                                  if (!shader)
                                      error = "no shader named '" + request.key + "'";
                                  return std::shared_ptr<const Shader>(shader);
                              });

    // The field of view is limited to 1 to 179 because a perspective projection breaks down at 0
    // and 180 degrees. The culling mask passes through int and back without losing bits: a mask
    // with all 32 bits set is seen as -1 and returns as the same mask.
    registry.Add<Camera>("Camera")
        .Property("_fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView, FieldRange::Between(1, 179))
        .Property("_nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane)
        .Property("_farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane)
        .Property("_orthographic", &Camera::Orthographic, &Camera::SetOrthographic)
        .Property("_orthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize)
        .Property("_clearFlags", &Camera::ClearFlags, &Camera::SetClearFlags)
        .Property("_backgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor)
        .Property(
            "_cullingMask", [](const Camera& c) { return static_cast<int>(c.CullingMask()); },
            [](Camera& c, int mask) { c.SetCullingMask(static_cast<std::uint32_t>(mask)); })
        .Property("_depth", &Camera::Depth, &Camera::SetDepth)
        .Property("_depthTextureMode", &Camera::GetDepthTextureMode, &Camera::SetDepthTextureMode);
    // Intensity has a lower limit of 0 and no upper one.
    registry.Add<Light>("Light")
        .Property("_color", &Light::GetColor, &Light::SetColor)
        .Property("_intensity", &Light::Intensity, &Light::SetIntensity, FieldRange::AtLeast(0));
    // Uses the shared mesh rather than GetMesh, which would give the filter its own copy merely
    // because the field was read.
    registry.Add<MeshFilter>("MeshFilter")
        .Property("_mesh", &MeshFilter::SharedMesh, &MeshFilter::SetSharedMesh);
    RendererFields(registry.Add<MeshRenderer>("MeshRenderer"));
    // The mesh goes through its setter, while the bones and root bone are registered as members
    // directly.
    RendererFields(registry.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer"))
        .Property("_mesh", &SkinnedMeshRenderer::SharedMesh, &SkinnedMeshRenderer::SetSharedMesh)
        .Field("_bones", &SkinnedMeshRenderer::_bones)
        .Field("_rootBone", &SkinnedMeshRenderer::_rootBone);
    // Only the setting is registered. The particles themselves arrive at run time through
    // SetParticles.
    RendererFields(registry.Add<ParticleSystemRenderer>("ParticleSystemRenderer"))
        .Property("_localSpace", &ParticleSystemRenderer::LocalSpace, &ParticleSystemRenderer::SetLocalSpace);
}

}  // namespace daub

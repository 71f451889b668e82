/*
 * Tells the registry under which names content files find this folder's enumerations, components
 * and fields. Each field name is bound to a member pointer, and some carry a range of allowed
 * values. The enumerations are added before the components whose fields use them.
 */
#include "content/Registration.h"

#include "content/Humanoid.h"
#include "content/LevelDressing.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterContentComponents(ComponentRegistry& registry) {
    // The quoted names are what content files use, apart from the C++ ones: changing one breaks
    // files that name it, and a new shape needs an entry here before a file can ask for it.
    registry.AddEnum<MeshShape>("MeshShape", {{"Box", MeshShape::Box},
                                              {"Sphere", MeshShape::Sphere},
                                              {"Cylinder", MeshShape::Cylinder},
                                              {"Cone", MeshShape::Cone},
                                              {"Capsule", MeshShape::Capsule},
                                              {"Plane", MeshShape::Plane},
                                              {"Disc", MeshShape::Disc}});
    registry.AddEnum<SurfaceKind>(
        "SurfaceKind",
        {{"Ground", SurfaceKind::Ground}, {"Water", SurfaceKind::Water}, {"None", SurfaceKind::None}});
    // The lower limit matches the least that Shapes::Build works with. The upper one bounds the
    // mesh: a sphere of 128 segments already has 64 bands of 128 quads, 8192 in all.
    registry.Add<ProceduralMesh>("ProceduralMesh")
        .Field("_shape", &ProceduralMesh::_shape)
        .Field("_size", &ProceduralMesh::_size)
        .Field("_color", &ProceduralMesh::_color)
        .Field("_segments", &ProceduralMesh::_segments, FieldRange::Between(3, 128))
        .Field("_shader", &ProceduralMesh::_shader)
        .Field("_surface", &ProceduralMesh::_surface);
    // A mass of zero is allowed and means a collider without a rigid body.
    registry.Add<ProceduralBody>("ProceduralBody")
        .Field("_shape", &ProceduralBody::_shape)
        .Field("_size", &ProceduralBody::_size, FieldRange::Above(0))
        .Field("_mass", &ProceduralBody::_mass, FieldRange::AtLeast(0));
    registry.Add<BlobShadow>("BlobShadow")
        .Field("_lift", &BlobShadow::_lift)
        .Field("_reach", &BlobShadow::_reach, FieldRange::AtLeast(0))
        .Field("_shrinkPerMetre", &BlobShadow::_shrinkPerMetre, FieldRange::AtLeast(0))
        .Field("_smallest", &BlobShadow::_smallest, FieldRange::Between(0, 1));
    registry.Add<SunLight>("SunLight")
        .Field("_color", &SunLight::_color)
        .Field("_intensity", &SunLight::_intensity, FieldRange::AtLeast(0))
        .Field("_ambient", &SunLight::_ambient);
    // The class sits in the nested content namespace, but files name it plainly.
    registry.Add<content::Humanoid>("Humanoid")
        .Field("_bodyColor", &content::Humanoid::_bodyColor)
        .Field("_faceColor", &content::Humanoid::_faceColor)
        .Field("_faceTexture", &content::Humanoid::_faceTexture)
        .Field("_shader", &content::Humanoid::_shader)
        .Field("_kinematicBones", &content::Humanoid::_kinematicBones)
        .Field("_physics", &content::Humanoid::_physics);
}

}  // namespace daub

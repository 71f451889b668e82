#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content_types/ContentTypes.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub::app {
namespace {

// Every number a content file can set, with the field that holds it.
struct NumberField {
    std::string where;  // Type._field
    FieldKind kind;     // Int, Float or a vector kind
    FieldRange range;
};

void Collect(const ComponentRegistry& registry, const TypeInfo& type, const std::string& owner,
             std::set<std::string>& visited, std::vector<NumberField>& out) {
    if (!visited.insert(owner).second)
        return;
    for (const FieldInfo& field : type.fields) {
        const FieldType* t = field.type;
        while (t->kind == FieldKind::List || t->kind == FieldKind::Array)
            t = t->element;
        const std::string where = owner + "." + field.name;
        switch (t->kind) {
            case FieldKind::Int:
            case FieldKind::Float:
            case FieldKind::Vector2:
            case FieldKind::Vector3:
                out.push_back({where, t->kind, field.range});
                break;
            case FieldKind::Struct:
                if (const TypeInfo* s = registry.FindStruct(t->cppType))
                    Collect(registry, *s, s->name, visited, out);
                break;
            default:
                break;
        }
    }
}

std::vector<NumberField> AllNumberFields(const ComponentRegistry& registry) {
    std::vector<NumberField> out;
    std::set<std::string> visited;
    for (const ComponentType* type : registry.Components())
        Collect(registry, *type, type->name, visited, out);
    return out;
}

// Counts size buffers: a count without an upper bound is an allocation of any size a file asks for.
TEST(ContentBoundsTest, EveryWholeNumberFieldOfTheGameHasAnUpperBound) {
    ComponentRegistry registry;
    RegisterContentTypes(registry);
    const std::vector<NumberField> fields = AllNumberFields(registry);
    ASSERT_GT(fields.size(), 20u);  // the walk reaches the game's types, structs included
    // Not counts: a launch mode, drawing orders, layer masks and a seed, within the int range by their nature.
    const std::set<std::string> notCounts = {"LevelManager._loadSpecificLevel", "Canvas._sortingOrder",
                                             "MeshRenderer._sortingOrder", "SkinnedMeshRenderer._sortingOrder",
                                             "ParticleSystemRenderer._sortingOrder", "Camera._cullingMask",
                                             "CollisionModule.collidesWith", "MainModule.randomSeed"};
    std::vector<std::string> unbounded;
    for (const NumberField& f : fields)
        if (f.kind == FieldKind::Int && !f.range.max && !notCounts.contains(f.where))
            unbounded.push_back(f.where);
    EXPECT_EQ(unbounded, std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::app

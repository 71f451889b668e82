/*
 * Describes the types of the header to a ComponentRegistry, which the scene loader and writer then
 * work from. The order runs from the parts to the whole: the enum, the struct that holds it, the
 * data type, and last the component whose fields use all three.
 */
#include "FuzzComponents.h"

namespace daub::fuzz {

void RegisterFuzzComponents(ComponentRegistry& registry) {
    // The list is kept by hand: a new enumerator needs its own name here.
    registry.AddEnum<Flavour>(
        "Flavour", {{"Plain", Flavour::Plain}, {"Spicy", Flavour::Spicy}, {"Sour", Flavour::Sour}});
    registry.AddStruct<Step>("Step")
        .Field("at", &Step::at)
        .Field("pause", &Step::pause, FieldRange::Between(0, 10))
        .Field("mark", &Step::mark)
        .Field("flavours", &Step::flavours);
    // Registered as data, not as a struct: Everything holds a Recipe through a shared pointer, its
    // steps by value.
    registry.AddData<Recipe>("Recipe")
        .Field("title", &Recipe::title)
        .Field("points", &Recipe::points)
        .Field("servings", &Recipe::servings, FieldRange::AtLeast(1));
    // A member added to the class stays unknown to the registry until it gets a line here.
    registry.Add<Everything>("Everything")
        .Field("_bool", &Everything::_bool)
        .Field("_int", &Everything::_int, FieldRange::Between(-1000, 1000))
        .Field("_float", &Everything::_float, FieldRange::Above(-1))
        .Field("_text", &Everything::_text)
        .Field("_flavour", &Everything::_flavour)
        .Field("_vector2", &Everything::_vector2)
        .Field("_vector3", &Everything::_vector3)
        .Field("_rotation", &Everything::_rotation)
        .Field("_color", &Everything::_color)
        .Field("_gradient", &Everything::_gradient)
        .Field("_list", &Everything::_list)
        .Field("_array", &Everything::_array)
        .Field("_steps", &Everything::_steps)
        .Field("_nested", &Everything::_nested)
        .Field("_object", &Everything::_object)
        .Field("_transform", &Everything::_transform)
        .Field("_component", &Everything::_component)
        .Field("_behaviours", &Everything::_behaviours)
        .Field("_recipe", &Everything::_recipe);
}

}  // namespace daub::fuzz

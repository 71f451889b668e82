#pragma once
// Reads a shader file: a header of `@` directives (name, queue, properties, render state) and
// passes with GLSL ES 3.00 vertex and fragment sections.
//
//   @shader Daub/Unlit             name used by Shader::Find
//   @queue Geometry                Background, Geometry, AlphaTest, Transparent, Overlay or a number
//   @property _Color color 1 1 1 1 float, int, color, vector, matrix or texture (white, black, gray, clear)
//   @glsl                          code shared by every pass and stage, until the next directive
//   @pass Forward                  a pass; state directives before the first pass apply to all
//   @tag Forward                   the pass tag render passes select by (default "Unlit")
//   @extension GL_EXT_name         its fragment stage needs it: offered only where the device has it
//   @blend SrcAlpha OneMinusSrcAlpha [srcAlpha dstAlpha] | Off,  @blendop Add
//   @zwrite On|Off,  @ztest Less|LEqual|Equal|GEqual|Greater|NotEqual|Always|Never,  @cull Back|Front|Off
//   @colormask RGBA|0,  @offset factor units
//   @vertex / @fragment            the stage's GLSL, until the next directive
#include <string>
#include <vector>

#include "platform/math/Types.h"
#include "platform/render/RenderTypes.h"

namespace daub {

enum class ShaderPropertyKind { Float, Int, Color, Vector, Matrix, Texture };

struct ShaderPropertyDecl {
    std::string name;
    ShaderPropertyKind kind = ShaderPropertyKind::Float;
    Vector4 value{0.0f};            // default of numeric properties
    std::string texture = "white";  // default of textures
};

struct SourceSection {
    std::string text;
    int firstLine = 0;  // file line of the section's first line
};

struct ShaderPassDecl {
    std::string name;
    std::string tag = "Unlit";
    RenderState state;
    SourceSection vertex, fragment;
    // GLSL extensions the fragment stage requires (`@extension NAME`): without them the pass is not offered.
    std::vector<std::string> extensions;
};

struct ShaderDecl {
    std::string name;
    int queue = 2000;
    std::vector<ShaderPropertyDecl> properties;
    SourceSection common;
    std::vector<ShaderPassDecl> passes;
};

// False with `error` as "<file>:<line>: <what>" for a malformed header.
bool ParseShader(const std::string& text, const std::string& file, ShaderDecl& out, std::string& error);
// Only the name of the `@shader` directive; empty when there is none.
std::string PeekShaderName(const std::string& text);

}  // namespace daub

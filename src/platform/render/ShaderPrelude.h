#pragma once
// What every shader stage starts with: the version, precision, the engine's built-in uniforms and
// helpers and (in vertex stages) the vertex attributes. #line directives keep the file's own line
// numbers: source string 0 is the shader file, 1 is this prelude.
#include <string>

#include "platform/render/ShaderParser.h"

namespace daub {

std::string AssembleStage(bool vertex, const ShaderDecl& shader, const ShaderPassDecl& pass);
const char* PreludeSourceName();

}  // namespace daub

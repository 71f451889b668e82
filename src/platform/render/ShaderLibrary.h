#pragma once
// Built-in shaders the renderer needs whatever the content holds.
#include <memory>

namespace daub {

class Shader;

// Copies "_MainTex" to the target: what Blit without a material uses.
std::shared_ptr<Shader> BlitCopyShader();
// Lists a shader for Shader::PrewarmAll.
void RememberMadeShader(const std::shared_ptr<Shader>& shader);

}  // namespace daub

#pragma once
// The GPU program of one shader pass: its assembled GLSL, the compile and link under the current
// device, and how each active uniform is fed from shader properties.
#include <string>
#include <vector>

#include "platform/render/GpuHandle.h"

namespace daub {

struct UniformBinding {
    enum class Kind { Value, Texture, TexelSize, ScaleOffset };
    GpuUniformInfo info;
    Kind kind = Kind::Value;
    int propertyId = 0;
    int textureId = 0;  // for TexelSize and ScaleOffset: the texture property they describe
};

class ShaderProgram {
public:
    // `sourceNames[i]` names GLSL source string i (as set by #line) in error messages.
    ShaderProgram(std::string label, std::string vertex, std::string fragment,
                  std::vector<std::string> sourceNames);

    // Compiles and links under the current device unless done; false when that failed (the
    // errors are logged once per device, with file and line).
    bool Ensure();
    bool Failed() const;
    GpuId Program() const { return _program.Get(); }
    const std::vector<UniformBinding>& Bindings() const { return _bindings; }

private:
    void LogErrors(const std::string& stage, const std::string& log) const;

    std::string _label;
    std::string _vertex, _fragment;
    std::vector<std::string> _sourceNames;
    GpuHandle _program{GpuKind::Program};
    std::uint64_t _triedSerial = 0;
    bool _failed = false;
    std::vector<UniformBinding> _bindings;
};

// Rewrites a GLSL compiler log ("0:12(5): error: ...") as "<file>:12: error: ..." lines.
std::vector<std::string> MapCompileLog(const std::string& log, const std::vector<std::string>& sourceNames);

}  // namespace daub

/*
 * Joins the parsed pieces of a shader into the full GLSL source of one stage. `#version` has to
 * come first and `#extension` before other code, and the stage's define must precede the prelude,
 * which tests VERTEX to decide whether to declare the attributes.
 */
#include "platform/render/ShaderPrelude.h"

namespace daub {

namespace {

// LinearEyeDepth turns d = 0 into 2nf / 2f = n and d = 1 into 2nf / 2n = f, so depth runs from the
// near to the far distance.
constexpr const char* kPrelude = R"(precision highp float;
precision highp int;
precision highp sampler2D;
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
uniform mat4 _MatrixVP;
uniform vec3 _WorldSpaceCameraPos;
// width, height, 1 + 1 / width, 1 + 1 / height of the current target
uniform vec4 _ScreenParams;
// 1, near, far, 1 / far
uniform vec4 _ProjectionParams;
// t / 20, t, 2t, 3t in seconds of game time
uniform vec4 _Time;
// world-space direction towards the light (w = 0), its colour times intensity, the ambient colour
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
vec3 ObjectToWorldPos(vec3 p) { return (_ObjectToWorld * vec4(p, 1.0)).xyz; }
vec4 WorldToClipPos(vec3 p) { return _MatrixVP * vec4(p, 1.0); }
vec4 ObjectToClipPos(vec3 p) { return _MatrixVP * (_ObjectToWorld * vec4(p, 1.0)); }
vec3 ObjectToWorldNormal(vec3 n) { return normalize(transpose(mat3(_WorldToObject)) * n); }
// Depth-buffer value (0..1) to distance along the view direction.
float LinearEyeDepth(float d) {
    float n = _ProjectionParams.y;
    float f = _ProjectionParams.z;
    return 2.0 * n * f / (f + n - (d * 2.0 - 1.0) * (f - n));
}
float Linear01Depth(float d) { return LinearEyeDepth(d) / _ProjectionParams.z; }
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV0;
layout(location = 3) in vec2 a_UV1;
layout(location = 4) in vec4 a_Color;
#endif
)";

void Append(std::string& out, const SourceSection& section) {
    if (section.text.empty())
        return;
    out += "#line " + std::to_string(section.firstLine) + " 0\n";
    out += section.text;
}

}  // namespace

const char* PreludeSourceName() {
    return "<shader prelude>";
}

std::string AssembleStage(bool vertex, const ShaderDecl& shader, const ShaderPassDecl& pass) {
    std::string out = "#version 300 es\n";
    if (!vertex)
        for (const std::string& extension : pass.extensions)
            out += "#extension " + extension + " : require\n";
    out += vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    // Restarts the count for the prelude, since the number of extension lines above it varies.
    out += "#line 1 1\n";
    out += kPrelude;
    // Shared code goes before the stage's own, which can then use its functions.
    Append(out, shader.common);
    Append(out, vertex ? pass.vertex : pass.fragment);
    return out;
}

}  // namespace daub

// Paint blobs. Each particle quad carries a blob of radius half its size; the field of a blob is
// (1 - r^2)^2 inside that radius, and paint shows where the merged field passes _Threshold.
// "Field": each pixel merges the first _NumParticles entries of _ParticlesPos / _ParticlesSize (data
// textures, one texel per entry) and shades the paint: the 8-bit path.
// "Accumulate": each quad adds its own blob's field (and colour times field) into a float target, which
// Hidden/MetaballThreshold shades: the cost follows the blobs' screen area, not their number.
@shader Daub/MetaballParticle
@queue Transparent
@property _Color color 1 1 1 1
@property _Threshold float 0.3
@property _Bump float 0.035
@property _ParticlesPos texture black
@property _ParticlesSize texture black
@property _NumParticles int 0
@cull Off
@zwrite Off
@ztest LEqual

@glsl
uniform vec4 _Color;
uniform float _Threshold;
uniform float _Bump;
#ifdef FRAGMENT
// Premultiplied glossy paint from the merged field and its gradient (per screen height): a dome over
// the thresholded field, steep at the rim, with a sharp highlight.
vec4 ShadePaint(vec3 base, float field, vec2 gradient, float threshold, float bump) {
    float over = max(field - threshold, 0.0);
    vec2 slope = gradient * bump / (2.0 * sqrt(over + 0.015));
    vec3 n = normalize(vec3(-slope, 1.0));
    vec3 l = normalize(vec3(-0.45, 0.7, 0.55));
    vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
    float diffuse = 0.5 + 0.5 * max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, h), 0.0), 70.0) * 0.9;
    float rim = pow(1.0 - n.z, 2.0) * 0.4;
    vec3 color = base * diffuse * (1.0 - rim) + vec3(specular);
    float width = max(fwidth(field), 1e-4);
    float alpha = clamp((field - threshold) / width + 0.5, 0.0, 1.0);
    return vec4(color * alpha, alpha);
}
#endif

@pass Field
@vertex
out vec4 v_Clip;
out vec4 v_Color;
void main() {
    gl_Position = ObjectToClipPos(a_Position);
    v_Clip = gl_Position;
    v_Color = a_Color;
}
@fragment
uniform sampler2D _ParticlesPos;
uniform sampler2D _ParticlesSize;
uniform int _NumParticles;
in vec4 v_Clip;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    float aspect = _MatrixP[1][1] / _MatrixP[0][0];
    vec2 s = v_Clip.xy / v_Clip.w;
    s.x *= aspect;
    float field = 0.0;
    vec2 gradient = vec2(0.0);
    int count = min(_NumParticles, 256);
    for (int i = 0; i < count; ++i) {
        vec3 p = texelFetch(_ParticlesPos, ivec2(i, 0), 0).xyz;
        float size = texelFetch(_ParticlesSize, ivec2(i, 0), 0).r;
        vec4 c = _MatrixVP * (_ObjectToWorld * vec4(p, 1.0));
        if (c.w <= 0.0 || size <= 0.0)
            continue;
        vec2 centre = c.xy / c.w;
        centre.x *= aspect;
        float radius = 0.5 * size * _MatrixP[1][1] / c.w;
        vec2 d = (s - centre) / radius;
        float r2 = dot(d, d);
        if (r2 >= 1.0)
            continue;
        float k = 1.0 - r2;
        field += k * k;
        gradient -= 4.0 * k * d / radius;
    }
    o_Color = ShadePaint(_Color.rgb * v_Color.rgb, field, gradient, _Threshold, _Bump);
}

@pass Accumulate
@tag MetaballAccumulate
@blend One One
@vertex
out vec2 v_UV;
out vec4 v_Color;
void main() {
    gl_Position = ObjectToClipPos(a_Position);
    v_UV = a_UV0;
    v_Color = a_Color;
}
@fragment
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec2 d = v_UV * 2.0 - 1.0;
    float k = max(1.0 - dot(d, d), 0.0);
    float field = k * k;
    o_Color = vec4(_Color.rgb * v_Color.rgb * field, field);
}

// A single-pass blur of premultiplied colour. "Offsets": four diagonal taps at the texel distances in
// _Offsets and the centre. "DepthAware": four diagonal taps at _Offset texels, each weighed by how near
// its blob depth (_BlurDepthTex, linear 0..1 in r + g / 255) lies to the centre's, within _BlurDistance
// metres, so separate blobs at different depths do not smear into each other.
@shader Hidden/KawaseBlur
@property _MainTex texture black
@property _BlurDepthTex texture black
@property _Offsets vector 1.5 2 2.5 3
@property _Offset float 1.5
@property _BlurDistance float 0.5
@ztest Always
@zwrite Off
@cull Off

@glsl
#ifdef VERTEX
out vec2 v_UV;
void BlitVertex() {
    v_UV = a_UV0;
    gl_Position = ObjectToClipPos(a_Position);
}
#endif

@pass Offsets
@vertex
void main() { BlitVertex(); }
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Offsets;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 sum = texture(_MainTex, v_UV);
    sum += texture(_MainTex, v_UV + vec2(_Offsets.x, _Offsets.x) * t);
    sum += texture(_MainTex, v_UV + vec2(-_Offsets.y, _Offsets.y) * t);
    sum += texture(_MainTex, v_UV + vec2(_Offsets.z, -_Offsets.z) * t);
    sum += texture(_MainTex, v_UV + vec2(-_Offsets.w, -_Offsets.w) * t);
    o_Color = sum / 5.0;
}

@pass DepthAware
@vertex
void main() { BlitVertex(); }
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BlurDepthTex;
uniform float _Offset;
uniform float _BlurDistance;
in vec2 v_UV;
out vec4 o_Color;
float BlobDepth(vec2 uv) {
    vec4 d = texture(_BlurDepthTex, uv);
    return (d.r + d.g / 255.0) * _ProjectionParams.z;
}
vec4 Tap(vec2 uv, float centre, inout float weight) {
    float d = BlobDepth(uv);
    // No blob on either side: nothing to keep apart.
    float w = (centre <= 0.0 || d <= 0.0) ? 1.0
                                          : clamp(1.0 - abs(d - centre) / max(_BlurDistance, 1e-4), 0.0, 1.0);
    weight += w;
    return texture(_MainTex, uv) * w;
}
void main() {
    vec2 t = _MainTex_TexelSize.xy * _Offset;
    float centre = BlobDepth(v_UV);
    float weight = 1.0;
    vec4 sum = texture(_MainTex, v_UV);
    sum += Tap(v_UV + vec2(t.x, t.y), centre, weight);
    sum += Tap(v_UV + vec2(-t.x, t.y), centre, weight);
    sum += Tap(v_UV + vec2(t.x, -t.y), centre, weight);
    sum += Tap(v_UV + vec2(-t.x, -t.y), centre, weight);
    o_Color = sum / weight;
}

// Soft toon lighting from the scene's directional light over the ambient colour.
@shader Daub/Lit
@queue Geometry
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _ShadowColor color 0.75 0.75 0.9 1
@property _ToonSoftness float 0.06
@property _FaceShade float 0.35

@pass Forward
@tag Forward
@vertex
uniform vec4 _MainTex_ST;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_Normal = ObjectToWorldNormal(a_Normal);
    v_UV = a_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _ShadowColor;
uniform float _ToonSoftness;
uniform float _FaceShade;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    // Meshes without normals are lit as if facing the light.
    float ndl = dot(v_Normal, v_Normal) > 1e-8 ? dot(normalize(v_Normal), _LightDirection.xyz) : 1.0;
    float lit = smoothstep(0.0, max(_ToonSoftness, 1e-4), ndl);
    // Two soft tones: the ambient (tinted) in shadow, the light where lit, never darker than shadow.
    vec3 shadow = _AmbientColor.rgb * _ShadowColor.rgb;
    // A lit face dims as it turns from the light (down to the shadow tone), so that the lit faces of a
    // box or a rock read apart instead of as one flat colour.
    vec3 light = _LightColor.rgb * (1.0 - _FaceShade * (1.0 - clamp(ndl, 0.0, 1.0)));
    vec3 shade = mix(shadow, max(shadow, light), lit);
    o_Color = vec4(albedo.rgb * shade, albedo.a);
}

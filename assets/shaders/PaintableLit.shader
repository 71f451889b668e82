// The level's lit look with paint over it: "_MaskTexture" holds premultiplied paint at the mesh's
// texture coordinates, laid over the base colour before lighting, with a little gloss on the paint.
@shader Daub/PaintableLit
@queue Geometry
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _MaskTexture texture clear
@property _ShadowColor color 0.75 0.75 0.9 1
@property _ToonSoftness float 0.06

@pass Forward
@tag Forward
@vertex
uniform vec4 _MainTex_ST;
out vec3 v_Normal;
out vec2 v_UV;
out vec2 v_MaskUV;
out vec4 v_Color;
void main() {
    v_Normal = ObjectToWorldNormal(a_Normal);
    v_UV = a_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_MaskUV = a_UV0;
    v_Color = a_Color;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _MaskTexture;
uniform vec4 _ShadowColor;
uniform float _ToonSoftness;
in vec3 v_Normal;
in vec2 v_UV;
in vec2 v_MaskUV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    vec4 paint = texture(_MaskTexture, v_MaskUV);
    float cover = clamp(paint.a, 0.0, 1.0);
    // Premultiplied: the colour is rgb / a where there is paint.
    albedo.rgb = albedo.rgb * (1.0 - cover) + paint.rgb;
    float ndl = dot(v_Normal, v_Normal) > 1e-8 ? dot(normalize(v_Normal), _LightDirection.xyz) : 1.0;
    float lit = smoothstep(0.0, max(_ToonSoftness, 1e-4), ndl);
    vec3 shadow = _AmbientColor.rgb * _ShadowColor.rgb;
    vec3 shade = mix(shadow, max(shadow, _LightColor.rgb), lit);
    vec3 gloss = _LightColor.rgb * pow(max(ndl, 0.0), 24.0) * 0.25 * cover;
    o_Color = vec4(albedo.rgb * shade + gloss, albedo.a);
}

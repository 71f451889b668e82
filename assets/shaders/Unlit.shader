// A colour times a texture, no lighting.
@shader Daub/Unlit
@queue Geometry
@property _Color color 1 1 1 1
@property _MainTex texture white

@pass Unlit
@vertex
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * _Color * v_Color; }

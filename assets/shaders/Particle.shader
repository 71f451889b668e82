// Camera-facing particle quads: texture times vertex colour, round unless _Round is 0.
@shader Daub/Particle
@queue Transparent
@property _MainTex texture white
@property _TintColor color 1 1 1 1
@property _Round float 1
@blend SrcAlpha OneMinusSrcAlpha One OneMinusSrcAlpha
@zwrite Off
@cull Off

@pass Unlit
@vertex
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = a_UV0;
    v_Color = a_Color;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
uniform float _Round;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _TintColor;
    float r = length(v_UV * 2.0 - 1.0);
    c.a *= mix(1.0, 1.0 - smoothstep(0.85, 1.0, r), _Round);
    o_Color = c;
}

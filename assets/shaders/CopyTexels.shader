// An exact copy of "_MainTex", texel for texel, over rectangles whose corners come in clip space.
@shader Daub/CopyTexels
@property _MainTex texture clear
@cull Off
@ztest Always
@zwrite Off

@pass Copy
@vertex
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
@fragment
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0); }

// The blobs' depth image: linear 0..1 depth of the nearest blob in r + g / 255 over the visible core
// of each blob quad; zero where there is none.
@shader Daub/MetaballDepth
@zwrite On
@ztest LEqual
@cull Off

@pass Depth
@vertex
out vec2 v_UV;
void main() {
    v_UV = a_UV0;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec2 d = v_UV * 2.0 - 1.0;
    if (dot(d, d) > 0.5)
        discard;
    float depth = clamp(Linear01Depth(gl_FragCoord.z), 0.0, 1.0) * 255.0;
    o_Color = vec4(floor(depth) / 255.0, fract(depth), 0.0, 1.0);
}

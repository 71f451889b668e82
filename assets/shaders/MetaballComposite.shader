// Lays premultiplied paint over the target: pixels without paint (all zero) stay exactly as they were.
@shader Daub/MetaballComposite
@property _MainTex texture black
@blend One OneMinusSrcAlpha
@ztest Always
@zwrite Off
@cull Off

@pass Composite
@vertex
out vec2 v_UV;
void main() {
    v_UV = a_UV0;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec4 paint = texture(_MainTex, v_UV);
    // Nothing to blend: leave the pixel alone without a read-modify-write.
    if (paint.a <= 0.0 && dot(paint.rgb, paint.rgb) <= 0.0)
        discard;
    o_Color = paint;
}

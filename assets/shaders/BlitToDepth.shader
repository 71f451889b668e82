// Copies a depth texture (the blit source) into the target's depth buffer; colour is untouched.
@shader Hidden/BlitToDepth
@property _MainTex texture white

@pass CopyDepth
@zwrite On
@ztest Always
@cull Off
@colormask 0
@vertex
out vec2 v_UV;
void main() {
    v_UV = a_UV0;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
uniform sampler2D _MainTex;
in vec2 v_UV;
void main() { gl_FragDepth = texture(_MainTex, v_UV).r; }

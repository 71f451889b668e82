// Texture-space painting: every vertex goes to its texture coordinate, so each covered texel
// knows its surface point. "_PrepareUV" 1 marks the covered texels (the UV islands); 0 adds a
// brush stroke to the previous paint, read texel for texel from "_MainTex".
// The mask keeps premultiplied paint: rgb is colour times coverage, a the coverage.
@shader Daub/TexturePaint
@property _PrepareUV float 0
@property _PainterPosition vector 0 0 0 0
@property _PainterColor color 1 0 0 1
@property _Radius float 0.1
@property _Hardness float 1
@property _Strength float 1
@property _MainTex texture clear
@cull Off
@ztest Always
@zwrite Off

@pass Paint
@vertex
out vec3 v_World;
void main() {
    v_World = ObjectToWorldPos(a_Position);
    gl_Position = vec4(a_UV0 * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
uniform float _PrepareUV;
uniform vec4 _PainterPosition;
uniform vec4 _PainterColor;
uniform float _Radius;
uniform float _Hardness;
uniform float _Strength;
uniform sampler2D _MainTex;
in vec3 v_World;
out vec4 o_Color;

// Full weight up to hardness * 0.9 of the radius, easing out to exactly 0 at the radius and past it:
// texels beyond the radius keep their old value bit for bit.
float StrokeWeight(float distanceToCentre) {
    float radius = _Radius;
    if (!(radius > 0.0) || distanceToCentre >= radius)
        return 0.0;
    float x = distanceToCentre / radius;
    float inner = clamp(_Hardness, 0.0, 1.0) * 0.9;
    return (1.0 - smoothstep(inner, 1.0, x)) * clamp(_Strength, 0.0, 1.0);
}

void main() {
    if (_PrepareUV > 0.5) {
        o_Color = vec4(1.0);
        return;
    }
    // Read exactly the texel being written: sampling between texels would blur old paint.
    vec4 previous = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    float w = StrokeWeight(distance(v_World, _PainterPosition.xyz));
    if (w <= 0.0) {
        o_Color = previous;
        return;
    }
    vec4 stroke = vec4(clamp(_PainterColor.rgb, 0.0, 1.0), 1.0);
    o_Color = previous + (stroke - previous) * w;
}

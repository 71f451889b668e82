// Texture-space painting: every vertex goes to its texture coordinate, so each covered texel
// knows its surface point. "_PrepareUV" 1 marks the covered texels (the UV islands); 0 adds a
// brush stroke to the previous paint, read texel for texel from "_MainTex". The layer passes add up
// to four strokes a triangle in order, rounding to 8 bits between them exactly as a write and a read
// would.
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

@glsl
// What an 8-bit target stores, as a float: round half to even, as the GPU writes it.
vec4 Stored(vec4 c) { return roundEven(clamp(c, 0.0, 1.0) * 255.0) / 255.0; }

// Full weight up to hardness * 0.9 of the radius, easing out to exactly 0 at the radius and past it:
// texels beyond the radius keep their old value bit for bit.
float StrokeWeight(float distanceToCentre, float radius, float hardness, float strength) {
    if (!(radius > 0.0) || distanceToCentre >= radius)
        return 0.0;
    float x = distanceToCentre / radius;
    float inner = clamp(hardness, 0.0, 1.0) * 0.9;
    return (1.0 - smoothstep(inner, 1.0, x)) * clamp(strength, 0.0, 1.0);
}

// `previous` as stored; false (and `previous` unchanged) where the stroke does not reach.
bool ApplyStroke(inout vec4 previous, vec3 world, vec3 centre, float radius, float hardness, float strength,
                 vec3 color) {
    float w = StrokeWeight(distance(world, centre), radius, hardness, strength);
    if (w <= 0.0)
        return false;
    vec4 stroke = vec4(clamp(color, 0.0, 1.0), 1.0);
    previous = previous + (stroke - previous) * w;
    return true;
}

// Layers: per stroke its centre and radius; hardness and strength; colour. Stroke 64 (radius 0) reaches
// nothing. Each vertex names in its colour the triangle's four strokes of the layer, in call order.
#ifdef VERTEX
uniform vec4 _StrokeData[195];
out vec3 v_World;
flat out vec4 v_Sphere[4];
flat out vec4 v_Brush[4];
flat out vec4 v_Color[4];
void LayerVertex() {
    v_World = ObjectToWorldPos(a_Position);
    for (int k = 0; k < 4; ++k) {
        int s = int(a_Color[k]) * 3;
        v_Sphere[k] = _StrokeData[s];
        v_Brush[k] = _StrokeData[s + 1];
        v_Color[k] = _StrokeData[s + 2];
    }
    gl_Position = vec4(a_UV0 * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec3 v_World;
flat in vec4 v_Sphere[4];
flat in vec4 v_Brush[4];
flat in vec4 v_Color[4];
vec4 LayerStrokes(vec4 previous) {
    vec4 paint = Stored(previous);
    for (int k = 0; k < 4; ++k) {
        vec4 next = paint;
        if (ApplyStroke(next, v_World, v_Sphere[k].xyz, v_Sphere[k].w, v_Brush[k].x, v_Brush[k].y, v_Color[k].rgb))
            paint = Stored(next);
    }
    return paint;
}
#endif

@pass Paint
@vertex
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
out vec4 o_Color;
void main() {
    if (_PrepareUV > 0.5) {
        o_Color = vec4(1.0);
        return;
    }
    // Read exactly the texel being written: sampling between texels would blur old paint.
    vec4 paint = Stored(texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0));
    ApplyStroke(paint, v_World, _PainterPosition.xyz, _Radius, _Hardness, _Strength, _PainterColor.rgb);
    o_Color = paint;
}

// The layers write the mask (output 0) and, drawn into two targets, the same texels of the texture the
// object shows (output 1): island texels show the mask as it is.
@pass PaintLayer
@vertex
void main() { LayerVertex(); }
@fragment
uniform sampler2D _MainTex;
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Shown;
void main() {
    o_Color = LayerStrokes(texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0));
    o_Shown = o_Color;
}

// The same reading the target itself where the driver lets a fragment read its texel: layers then follow
// one another with no copy between them.
@pass PaintLayerFetch
@extension GL_EXT_shader_framebuffer_fetch
@vertex
void main() { LayerVertex(); }
@fragment
layout(location = 0) inout vec4 o_Color;
layout(location = 1) out vec4 o_Shown;
void main() {
    o_Color = LayerStrokes(o_Color);
    o_Shown = o_Color;
}

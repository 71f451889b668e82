// Island extension: inside the UV islands the mask as it is; a texel just outside takes the value
// of the nearest island texel within "_OffsetUV" texels (ring by ring, at most 4), so bilinear
// sampling at island borders never mixes in unpainted texels. Farther out it stays blank.
@shader Daub/ExtendIslands
@property _MainTex texture clear
@property _UVIslands texture clear
@property _OffsetUV float 1
@cull Off
@ztest Always
@zwrite Off

@glsl
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _UVIslands;
uniform float _OffsetUV;
out vec4 o_Color;

// Sides before corners: the nearer neighbours win.
const ivec2 kDirections[8] = ivec2[8](ivec2(-1, 0), ivec2(1, 0), ivec2(0, -1), ivec2(0, 1), ivec2(-1, -1),
                                      ivec2(1, -1), ivec2(-1, 1), ivec2(1, 1));

bool Island(ivec2 p, ivec2 size) {
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y)
        return false;
    return texelFetch(_UVIslands, p, 0).a > 0.5;
}

void Extend() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(_MainTex, 0);
    if (Island(p, size)) {
        o_Color = texelFetch(_MainTex, p, 0);
        return;
    }
    int reach = _OffsetUV > 0.0 ? min(int(ceil(_OffsetUV)), 4) : 0;
    for (int k = 1; k <= 4; ++k) {
        if (k > reach)
            break;
        for (int i = 0; i < 8; ++i) {
            ivec2 q = p + kDirections[i] * k;
            if (Island(q, size)) {
                o_Color = texelFetch(_MainTex, q, 0);
                return;
            }
        }
    }
    o_Color = vec4(0.0);
}
#endif

@pass Extend
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
void main() { Extend(); }

// The same over a list of rectangles whose corners come in clip space.
@pass ExtendRects
@vertex
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
@fragment
void main() { Extend(); }

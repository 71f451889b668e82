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

// The same test on islands drawn into "_MainTex".
bool MainIsland(ivec2 p, ivec2 size) {
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y)
        return false;
    return texelFetch(_MainTex, p, 0).a > 0.5;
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

// The same over a list of rectangles whose corners come in clip space, with "_UVIslands" as the
// "Nearest" pass left it: the search is done once per material, not per texel and hit.
@pass ExtendNearest
@vertex
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
@fragment
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 nearest = texelFetch(_UVIslands, p, 0);
    int reach = _OffsetUV > 0.0 ? min(int(ceil(_OffsetUV)), 4) : 0;
    ivec2 d = ivec2(round(nearest.rg * 255.0)) - 8;
    if (nearest.a > 0.5)
        o_Color = texelFetch(_MainTex, p, 0);
    else if (nearest.b > 0.5 && max(abs(d.x), abs(d.y)) <= reach)
        o_Color = texelFetch(_MainTex, p + d, 0);
    else
        o_Color = vec4(0.0);
}

// Island texels from "_MainTex" (a UV-island texture) as they are (white); a texel outside keeps in
// rg the step to the island texel the extension would take within 4 texels (+8, in 1/255) with b = 1,
// a = 0; farther out blank. The islands read the same in alpha to every pass. Drawn over rectangles
// whose corners come in clip space.
@pass Nearest
@vertex
void main() { gl_Position = vec4(a_Position.xy, 0.0, 1.0); }
@fragment
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(_MainTex, 0);
    o_Color = vec4(0.0);
    if (MainIsland(p, size)) {
        o_Color = vec4(1.0);
        return;
    }
    for (int k = 1; k <= 4; ++k) {
        for (int i = 0; i < 8; ++i) {
            ivec2 d = kDirections[i] * k;
            if (MainIsland(p + d, size)) {
                o_Color = vec4(vec2(d + 8) / 255.0, 1.0, 0.0);
                return;
            }
        }
    }
}

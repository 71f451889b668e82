// Turns an added-up blob field (colour times field in rgb, field in a) into the glossy paint image of
// Daub/MetaballParticle, premultiplied; _Threshold and _Bump match the blob material's defaults.
@shader Hidden/MetaballThreshold
@property _MainTex texture black
@property _Threshold float 0.3
@property _Bump float 0.035
@ztest Always
@zwrite Off
@cull Off

@pass Threshold
@vertex
out vec2 v_UV;
void main() {
    v_UV = a_UV0;
    gl_Position = ObjectToClipPos(a_Position);
}
@fragment
uniform sampler2D _MainTex;
uniform float _Threshold;
uniform float _Bump;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    float field = c.a;
    float width = max(fwidth(field), 1e-4);
    // Derivatives of the bilinear field, taken before any branch: per pixel, then per screen height.
    vec2 gradient = vec2(dFdx(field), dFdy(field)) * (_ScreenParams.y * 0.5);
    // Most of the screen holds no paint: no shading there.
    if (field <= _Threshold - width) {
        o_Color = vec4(0.0);
        return;
    }
    float over = max(field - _Threshold, 0.0);
    vec2 slope = gradient * _Bump / (2.0 * sqrt(over + 0.015));
    vec3 n = normalize(vec3(-slope, 1.0));
    vec3 l = normalize(vec3(-0.45, 0.7, 0.55));
    vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
    float diffuse = 0.5 + 0.5 * max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, h), 0.0), 70.0) * 0.9;
    float rim = pow(1.0 - n.z, 2.0) * 0.4;
    vec3 base = c.rgb / max(field, 1e-4);
    vec3 color = base * diffuse * (1.0 - rim) + vec3(specular);
    float alpha = clamp((field - _Threshold) / width + 0.5, 0.0, 1.0);
    o_Color = vec4(color * alpha, alpha);
}

#pragma once
[ALL]
// The post-processing chain's full-screen passes, one switch a program (luma is
// 0.299 r + 0.587 g + 0.114 b; a pass keeps the alpha of its scene sample):
//   PP_FXAA         "FXAA": where the luma range of the texel and its four neighbours is at least
//                   max(1/16, 1/8 of their brightest), the texel averaged with the neighbour across
//                   the stronger edge (north or south when |N + S - 2C| >= |E + W - 2C|, else east or
//                   west), the one whose luma differs more from the texel's; elsewhere the texel.
//   PP_DIFFUSION_X  "DiffusionX": ScnSamp blurred both ways at half size: the mean of its four diagonal
//                   neighbours SampStep away.
//   PP_DIFFUSION_Y  "DiffusionY": that blur (ScnSamp) laid on ScnSamp2 as a screen (1 - (1 - base)(1 - blur))
//                   and mixed in by Strength; it draws the whole screen, so it reads each input once.
//   PP_EDGE_BLUR    "BlurForEdge": the mean of the 3 x 3 samples pixelSize apart around the texel.
//   PP_MOTION_BLUR  "MotionBlur": the mean of 8 samples from the texel back along the camera's move,
//                   (camPosNew - camPosOld).xz times 0.02 times Strength, each way at most 0.05.
//   PP_RADIAL_BLUR  "RadialBlur": the mean of 8 samples at uv + (blurCenter - uv) strength i, i = 0 to 7.
//   PP_VIGNETTE     "Vignette": the scene times mix(1, Mask.r, Strength clamped to 0..1).
//   PP_GLITCH       "Glitch": every 8-pixel band of rows shifted sideways by a pseudo-random amount of up
//                   to 2% of the width, new ten times a second by timer; red read 4 pixels further.
//   PP_LUT          "Lut": the colour looked up in Lookup, a 256 x 16 strip of 16 slices of 16 x 16 texels:
//                   slice b, column r, row g hold the colour for (r, g, b) / 15; red and green filtered
//                   within a slice, blue mixed between the two nearest slices.
//   PP_TORCH        "PatternTorch": the scene times mix(1, Mask.r, Strength clamped to 0..1).
//   PP_SPEED_LINE   "PatternSpeedLine": the scene mixed towards white by Mask.r times Strength, the mask
//                   turned about the centre by Rotate quarter turns.
//   PP_COVER        "TopBottomCover": within height of the bottom or the top edge, the scene mixed
//                   towards CoverColor.rgb by CoverColor.a; elsewhere the scene.
#include "headers/screen_quad.glsl"
[PS]
precision highp sampler2D;
const vec3 kLuma = vec3(0.299, 0.587, 0.114);
#if defined(PP_FXAA)
layout(binding = 0) uniform sampler2D tex;
uniform vec2 screenSize;
#elif defined(PP_DIFFUSION_X) || defined(PP_DIFFUSION_Y)
layout(binding = 0) uniform sampler2D ScnSamp;
#ifdef PP_DIFFUSION_X
uniform vec2 SampStep;
#else
layout(binding = 1) uniform sampler2D ScnSamp2;
uniform float Strength;
#endif
#elif defined(PP_EDGE_BLUR) || defined(PP_GLITCH)
layout(binding = 0) uniform sampler2D texSampler;
#ifdef PP_EDGE_BLUR
uniform vec2 pixelSize;
#else
uniform float timer;
uniform vec2 screenSize;
#endif
#elif defined(PP_MOTION_BLUR)
layout(binding = 0) uniform sampler2D ScnSamp;
uniform float Strength;
uniform vec3 camPosOld;
uniform vec3 camPosNew;
#elif defined(PP_RADIAL_BLUR)
layout(binding = 0) uniform sampler2D ScnSamp;
uniform float strength;
uniform vec2 blurCenter;
uniform vec2 screenSize;
#elif defined(PP_VIGNETTE) || defined(PP_TORCH) || defined(PP_SPEED_LINE)
layout(binding = 0) uniform sampler2D Mask;
layout(binding = 1) uniform sampler2D ScnSamp;
uniform float Strength;
#ifdef PP_SPEED_LINE
uniform int Rotate;
#endif
#elif defined(PP_LUT)
layout(binding = 0) uniform sampler2D ScnSamp;
layout(binding = 1) uniform sampler2D Lookup;
#elif defined(PP_COVER)
layout(binding = 0) uniform sampler2D ScnSamp;
uniform vec4 CoverColor;
uniform float height;
#endif


#ifdef PP_LUT
vec3 lookupSlice(vec3 c, float slice)
{
    vec2 uv = vec2((slice * 16.0 + c.r * 15.0 + 0.5) / 256.0, (c.g * 15.0 + 0.5) / 16.0);
    return texture(Lookup, uv).rgb;
}
#endif

void main()
{
#if defined(PP_FXAA)
    vec2 texel = 1.0 / screenSize;
    vec4 centre = texture(tex, vUV);
    vec4 north = texture(tex, vUV + vec2(0.0, texel.y));
    vec4 south = texture(tex, vUV - vec2(0.0, texel.y));
    vec4 east = texture(tex, vUV + vec2(texel.x, 0.0));
    vec4 west = texture(tex, vUV - vec2(texel.x, 0.0));
    float c = dot(centre.rgb, kLuma);
    float n = dot(north.rgb, kLuma);
    float s = dot(south.rgb, kLuma);
    float e = dot(east.rgb, kLuma);
    float w = dot(west.rgb, kLuma);
    float brightest = max(c, max(max(n, s), max(e, w)));
    float darkest = min(c, min(min(n, s), min(e, w)));
    fragColor = centre;
    if (brightest - darkest >= max(1.0 / 16.0, brightest / 8.0))
    {
        vec4 across;
        if (abs(n + s - 2.0 * c) >= abs(e + w - 2.0 * c))
            across = abs(n - c) >= abs(s - c) ? north : south;
        else
            across = abs(e - c) >= abs(w - c) ? east : west;
        fragColor = vec4(0.5 * (centre.rgb + across.rgb), centre.a);
    }
#elif defined(PP_DIFFUSION_X)
    vec2 across = vec2(SampStep.x, -SampStep.y);
    fragColor = (texture(ScnSamp, vUV + SampStep) + texture(ScnSamp, vUV - SampStep) + texture(ScnSamp, vUV + across) +
                 texture(ScnSamp, vUV - across)) / 4.0;
#elif defined(PP_DIFFUSION_Y)
    vec4 base = texture(ScnSamp2, vUV);
    vec3 blur = texture(ScnSamp, vUV).rgb;
    vec3 screen = vec3(1.0) - (vec3(1.0) - base.rgb) * (vec3(1.0) - blur);
    fragColor = vec4(mix(base.rgb, screen, Strength), base.a);
#elif defined(PP_EDGE_BLUR)
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(texSampler, vUV + vec2(float(x), float(y)) * pixelSize);
    fragColor = sum / 9.0;
#elif defined(PP_MOTION_BLUR)
    vec2 move = clamp((camPosNew - camPosOld).xz * 0.02 * Strength, vec2(-0.05), vec2(0.05));
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i)
        sum += texture(ScnSamp, vUV - move * (float(i) / 8.0));
    fragColor = vec4(sum.rgb / 8.0, texture(ScnSamp, vUV).a);
#elif defined(PP_RADIAL_BLUR)
    vec2 inside = 0.5 / max(screenSize, vec2(1.0));
    vec2 toCentre = (blurCenter - vUV) * strength;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i)
        sum += texture(ScnSamp, clamp(vUV + toCentre * float(i), inside, vec2(1.0) - inside));
    fragColor = vec4(sum.rgb / 8.0, texture(ScnSamp, vUV).a);
#elif defined(PP_VIGNETTE) || defined(PP_TORCH)
    vec4 scene = texture(ScnSamp, vUV);
    fragColor = vec4(scene.rgb * mix(1.0, texture(Mask, vUV).r, clamp(Strength, 0.0, 1.0)), scene.a);
#elif defined(PP_SPEED_LINE)
    vec2 d = vUV - 0.5;
    int turns = Rotate - 4 * (Rotate / 4);
    for (int i = 0; i < turns; ++i)
        d = vec2(-d.y, d.x);
    vec4 scene = texture(ScnSamp, vUV);
    float line = texture(Mask, d + 0.5).r * Strength;
    fragColor = vec4(mix(scene.rgb, vec3(1.0), clamp(line, 0.0, 1.0)), scene.a);
#elif defined(PP_GLITCH)
    float band = floor(vUV.y * screenSize.y / 8.0);
    float tick = floor(timer * 10.0);
    float shift = (fract(sin(band * 12.9898 + tick * 78.233) * 43758.5453) - 0.5) * 0.04;
    vec2 uv = vec2(vUV.x + shift, vUV.y);
    vec4 scene = texture(texSampler, uv);
    float red = texture(texSampler, uv + vec2(4.0 / max(screenSize.x, 1.0), 0.0)).r;
    fragColor = vec4(red, scene.gba);
#elif defined(PP_LUT)
    vec4 scene = texture(ScnSamp, vUV);
    vec3 c = clamp(scene.rgb, 0.0, 1.0);
    float blue = c.b * 15.0;
    float lower = min(floor(blue), 14.0);
    vec3 looked = mix(lookupSlice(c, lower), lookupSlice(c, lower + 1.0), blue - lower);
    fragColor = vec4(looked, scene.a);
#elif defined(PP_COVER)
    vec4 scene = texture(ScnSamp, vUV);
    bool covered = vUV.y < height || vUV.y > 1.0 - height;
    fragColor = covered ? vec4(mix(scene.rgb, CoverColor.rgb, CoverColor.a), scene.a) : scene;
#endif
}

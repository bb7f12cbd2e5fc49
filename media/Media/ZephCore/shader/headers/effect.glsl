#pragma once
// Effect quads: Effect draws the texture times the vertex colour with the alpha times the first
// component of "alpha"; EFFECT_LOCAL_SCALE (EffectLocalScale) moves each vertex by inTexCoord1
// in clip units times w, an extent that keeps its screen size; EFFECT_SKY (EffectSky,
// EffectSkyLocalScale) maps the texture over the screen, uv = fragment position times
// densityAndOffset.xy plus densityAndOffset.zw, times the vertex colour.
[VS]
#define EFFECT_VARYING out
[PS]
#define EFFECT_VARYING in
[ALL]
precision highp float;
EFFECT_VARYING vec4 vColor;
#ifndef EFFECT_SKY
EFFECT_VARYING vec2 vUV;
#endif
[VS]
uniform mat4 matWVP;
in vec3 inPosition;
in vec4 inColor;
#ifndef EFFECT_SKY
in vec2 inTexCoord;
#endif
#ifdef EFFECT_LOCAL_SCALE
in vec2 inTexCoord1;
#endif

void main()
{
    vColor = inColor;
#ifndef EFFECT_SKY
    vUV = inTexCoord;
#endif
    gl_Position = matWVP * vec4(inPosition, 1.0);
#ifdef EFFECT_LOCAL_SCALE
    gl_Position.xy += inTexCoord1 * gl_Position.w;
#endif
}
[PS]
layout(binding = 0) uniform sampler2D texSampler;
#ifdef EFFECT_SKY
uniform vec4 densityAndOffset;
#elif !defined(EFFECT_LOCAL_SCALE)
uniform vec4 alpha;
#endif
out vec4 fragColor;

void main()
{
#ifdef EFFECT_SKY
    fragColor = texture(texSampler, gl_FragCoord.xy * densityAndOffset.xy + densityAndOffset.zw) * vColor;
#else
    fragColor = texture(texSampler, vUV) * vColor;
#endif
#if !defined(EFFECT_SKY) && !defined(EFFECT_LOCAL_SCALE)
    fragColor.a *= alpha.x;
#endif
}

#pragma once
// Effect quads: Effect draws the texture times the vertex colour with the alpha times the first
// component of "alpha"; EFFECT_LOCAL_SCALE (EffectLocalScale) takes inTexCoord1 as the vertex's
// texture scale pair: the column writes its bottom ring's coordinates times the ratio of its
// radii, and dividing by the interpolated pair maps a cone's texture without the seam of an
// affine trapezoid; EFFECT_SKY (EffectSky, EffectSkyLocalScale) maps the texture over the
// screen, uv = fragment position times densityAndOffset.xy plus densityAndOffset.zw, times the
// vertex colour: the sky's local-scale program takes the pair and leaves it unused, as it draws
// no texture coordinates to scale.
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
#if defined(EFFECT_LOCAL_SCALE) && !defined(EFFECT_SKY)
EFFECT_VARYING vec2 vUVScale;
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
#if defined(EFFECT_LOCAL_SCALE) && !defined(EFFECT_SKY)
    vUVScale = inTexCoord1;
#endif
}
[PS]
precision highp sampler2D;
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
#elif defined(EFFECT_LOCAL_SCALE)
    fragColor = texture(texSampler, vUV / vUVScale) * vColor;
#else
    fragColor = texture(texSampler, vUV) * vColor;
#endif
#if !defined(EFFECT_SKY) && !defined(EFFECT_LOCAL_SCALE)
    fragColor.a *= alpha.x;
#endif
}
